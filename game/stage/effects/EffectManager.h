#pragma once

#include "core/helper/Attributes.h"
#include <memory>

#include <glm/vec3.hpp>

#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class ParticleSystem;
}  // namespace engine

// Spawns the game's particle effects at a position. One lives for the whole app: the start
// scene carries it, and the newest one replaces any earlier one (see Awake).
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

    // Destroys the object of an earlier live manager at once, registers this one and keeps its
    // object through scene changes.
    void Awake() override;

private:
    engine::ParticleSystem* Spawn(const std::shared_ptr<engine::ParticleSystem>& effect,
                                  const char* field, const glm::vec3& position);
};
