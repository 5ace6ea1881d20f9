#pragma once

#include "core/helper/Attributes.h"
#include <memory>

#include <glm/vec3.hpp>

#include "core/model-view/AbstractView.h"

namespace engine {
class GameObject;
}
class Coin;

// Spawns coins under its own object. Start-up creates one at the top level; the newest one
// replaces any earlier one (see Awake).
class CoinCreator final : public Tavel::Core::AbstractView {
public:
    static constexpr const char* kPath = "Prefabs/Game/CoinCreator";

    std::shared_ptr<Coin> coinPrefab;  // the coin template, set on the creator's template

    // The live creator, or nullptr when there is none.
    static CoinCreator* Instance();

    // A copy of the creator's template under `parent` (nullptr: the top level). Throws
    // engine::AssetError when the template is missing or has no CoinCreator on its root.
    static CoinCreator* Create(engine::GameObject* parent);
    static constexpr Tavel::Core::DontMissAttribute kCreateMarker{};

    // A copy of `coinPrefab` under the creator's object, at the world `position`. Throws
    // std::logic_error when no coin template is set.
    Coin* CreateCoin(const glm::vec3& position);
    // Earning a coin has no effect yet.
    void EarnCoin() {}

    // Destroys the object of an earlier live creator at once and registers this one.
    void Awake() override;
};
