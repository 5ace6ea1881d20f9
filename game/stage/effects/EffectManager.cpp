#include "game/stage/effects/EffectManager.h"

#include <stdexcept>
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/ProcessState.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace {

struct LiveEffectManager {
    engine::Ref<EffectManager> instance;
};

LiveEffectManager& Live() {
    return engine::ProcessState::Current().Get<LiveEffectManager>();
}

const engine::ComponentRegistrar<EffectManager> registrar(
    "EffectManager", [](EffectManager& c, engine::FieldReader& r) {
        r.Read("coinEffect", c.coinEffect)
            .Read("confettiEffect", c.confettiEffect)
            .Read("dirtyCloud", c.dirtyCloud)
            .Read("puffCloud", c.puffCloud);
    });

}  // namespace

EffectManager* EffectManager::Instance() {
    const engine::Ref<EffectManager>& live = Live().instance;
    return live ? live.get() : nullptr;
}

EffectManager* EffectManager::Create(engine::GameObject* parent) {
    auto* manager = engine::InstantiateTemplate<EffectManager>(kPath, parent);
    return manager;
}

void EffectManager::Awake() {
    LiveEffectManager& live = Live();
    if (live.instance && live.instance.get() != this)
        engine::DestroyImmediate(&live.instance->gameObject());
    live.instance = engine::Ref<EffectManager>(this);
    engine::DontDestroyOnLoad(&gameObject());
}

engine::ParticleSystem* EffectManager::CreateCoinEffect(const glm::vec3& position) {
    return Spawn(coinEffect, "coinEffect", position);
}

engine::ParticleSystem* EffectManager::CreateConfettiEffect(const glm::vec3& position) {
    return Spawn(confettiEffect, "confettiEffect", position);
}

engine::ParticleSystem* EffectManager::CreateDirtyCloud(const glm::vec3& position) {
    return Spawn(dirtyCloud, "dirtyCloud", position);
}

engine::ParticleSystem* EffectManager::CreatePuffCloud(const glm::vec3& position) {
    return Spawn(puffCloud, "puffCloud", position);
}

engine::ParticleSystem* EffectManager::Spawn(const std::shared_ptr<engine::ParticleSystem>& effect,
                                             const char* field, const glm::vec3& position) {
    if (!effect)
        throw std::logic_error(std::string("EffectManager on ") + gameObject().Path() + ": " +
                               field + " is not set");
    engine::ParticleSystem* copy = engine::Instantiate(*effect, nullptr);
    // Particles are born in Update, so moving the copy now places its first burst here.
    copy->transform().SetPosition(position);
    return copy;
}
