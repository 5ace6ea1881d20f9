/*
 * Keeps track of one live creator and copies coins from its template. Awake puts the creator in a
 * slot of the current process state, and Instance reads that slot back.
 */
#include "game/stage/effects/CoinCreator.h"

#include <stdexcept>
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"
#include "engine/platform/ProcessState.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "game/stage/effects/Coin.h"

namespace {

struct LiveCoinCreator {
    engine::Ref<CoinCreator> instance;
};

LiveCoinCreator& Live() {
    return engine::ProcessState::Current().Get<LiveCoinCreator>();
}

const engine::ComponentRegistrar<CoinCreator> registrar("CoinCreator",
                                                        [](CoinCreator& c, engine::FieldReader& r) {
                                                            r.Read("coinPrefab", c.coinPrefab);
                                                        });

}  // namespace

CoinCreator* CoinCreator::Instance() {
    // The Ref tests false once its object is destroyed, so no OnDestroy is needed to clear the
    // slot.
    const engine::Ref<CoinCreator>& live = Live().instance;
    return live ? live.get() : nullptr;
}

CoinCreator* CoinCreator::Create(engine::GameObject* parent) {
    auto* creator = engine::InstantiateTemplate<CoinCreator>(kPath, parent);
    return creator;
}

void CoinCreator::Awake() {
    LiveCoinCreator& live = Live();
    // The old creator must go before the slot is overwritten, as the slot is the handle used to
    // reach it.
    if (live.instance && live.instance.get() != this)
        engine::DestroyImmediate(&live.instance->gameObject());
    live.instance = engine::Ref<CoinCreator>(this);
}

Coin* CoinCreator::CreateCoin(const glm::vec3& position) {
    if (!coinPrefab)
        throw std::logic_error("CoinCreator on " + gameObject().Path() + ": coinPrefab is not set");
    Coin* coin = engine::Instantiate(*coinPrefab, &gameObject());
    // Set in world space after parenting, so the creator's own offset does not shift the coin.
    coin->transform().SetPosition(position);
    return coin;
}
