#pragma once

#include <vector>

#include "core/helper/RigidbodyVelocity.h"
#include "engine/anim/Animator.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

// Freezes and later restores everything under its object: bodies (put to sleep, velocities
// kept), script components (disabled), animators (disabled) and particle systems (paused).
// Write `pausing`; the change is applied in the next Update, so flipping it twice within one
// frame does nothing. Scripts are what `ComponentExtensions::IsScript` says: the game's own
// components and the UI's texts, images, buttons and layout groups (renderers, colliders and
// bodies keep running, and animators and particles are handled on their own).
class Pausable final : public engine::Component {
public:
    bool pausing = false;
    // Bodies and scripts directly on these objects are left running (their children are not).
    std::vector<engine::Ref<engine::GameObject>> ignoreGameObjects;

    void Update() override;

    static void PauseAnimators(const std::vector<engine::Ref<engine::Animator>>* source,
                               bool isPause);
    static void PauseParticles(const std::vector<engine::Ref<engine::ParticleSystem>>* source,
                               bool isPause);

private:
    void Pause();
    void Resume();
    bool Ignored(const engine::GameObject& object) const;

    bool prevPausing = false;
    std::vector<RigidbodyVelocity> rigidbodyVelocities;
    std::vector<engine::Ref<engine::Rigidbody>> pausingRigidbodies;
    std::vector<engine::Ref<engine::Component>> pausingMonoBehaviours;
    std::vector<engine::Ref<engine::Animator>> animators;
    std::vector<engine::Ref<engine::ParticleSystem>> particles;
};
