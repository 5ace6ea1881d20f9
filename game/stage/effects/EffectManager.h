#pragma once

#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "core/helper/Attributes.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class ParticleSystem;
}  // namespace engine

// Spawns the game's particle effects at a position. One lives for the whole app: the start
// scene carries it, and the newest one replaces any earlier one (see Awake).
//
// Effects come from a pool, so that a gate pass copies no template during play: a copy whose
// template removes it when it ends is made to go inactive instead, and the next request for
// that template plays it again where asked. A copy that was moved under another object (the
// win's confetti under the stage) leaves the pool and ends with its new owner.
class EffectManager final : public engine::Component {
public:
    static constexpr const char* kPath = "Prefabs/Effects/EffectManager";

    // Particle-system templates, set on the manager's template.
    std::shared_ptr<engine::ParticleSystem> coinEffect;
    std::shared_ptr<engine::ParticleSystem> confettiEffect;
    std::shared_ptr<engine::ParticleSystem> dirtyCloud;
    std::shared_ptr<engine::ParticleSystem> puffCloud;

    // The live manager, or nullptr when there is none (a preview opened without the start
    // scene, or after it was destroyed).
    static EffectManager* Instance();

    // A copy of the manager's template under `parent` (nullptr: the top level). Throws
    // engine::AssetError when the template is missing or has no EffectManager on its root.
    static EffectManager* Create(engine::GameObject* parent);
    static constexpr Tavel::Core::DontMissAttribute kCreateMarker{};

    // Each makes a copy of its template at the top level, at the world `position`, and returns
    // its particle system; the effect plays and removes itself as its template says. Throws
    // std::logic_error naming the field when that template is not set.
    engine::ParticleSystem* CreateCoinEffect(const glm::vec3& position);
    engine::ParticleSystem* CreateConfettiEffect(const glm::vec3& position);
    engine::ParticleSystem* CreateDirtyCloud(const glm::vec3& position);
    engine::ParticleSystem* CreatePuffCloud(const glm::vec3& position);

    // Each tops its pool up to `count` idle copies ahead of play (the stage calls them when it
    // is built), so that the first gate passes and the goal find them ready.
    void PrewarmPuffClouds(int count);
    void PrewarmConfetti(int count);

    // Destroys the object of an earlier live manager at once, registers this one and keeps its
    // object through scene changes.
    void Awake() override;
    // Removes the idle pooled copies with the manager.
    void OnDestroy() override;

private:
    // The copies made of one template; the inactive ones at the top level are free. `recycled`
    // are their systems whose template removed them at the end and that go inactive instead.
    struct Pool {
        std::vector<engine::Ref<engine::ParticleSystem>> copies;
        std::vector<engine::Ref<engine::ParticleSystem>> recycled;
    };

    engine::ParticleSystem* Spawn(const std::shared_ptr<engine::ParticleSystem>& effect, Pool& pool,
                                  const char* field, const glm::vec3& position);
    void Prewarm(const std::shared_ptr<engine::ParticleSystem>& effect, Pool& pool, int count);
    // A new copy of `effect` at the top level, added to `pool`; inactive when `idle`.
    engine::ParticleSystem* AddCopy(const engine::ParticleSystem& effect, Pool& pool, bool idle);

    Pool coinPool, confettiPool, dirtyPool, puffPool;
};
