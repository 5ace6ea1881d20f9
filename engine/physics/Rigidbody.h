#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/scene/Component.h"

namespace engine {

class PhysicsWorld;

// A body the physics moves: at each fixed step an awake, non-kinematic body gains gravity (when
// useGravity) and moves its object by its velocity and angular velocity. Colliders on its
// object and its children move with it and make their pairs eligible for contacts. There is no
// collision response: bodies pass through each other and report contacts.
class Rigidbody final : public Component {
public:
    glm::vec3 velocity{0.0f};         // world units per second
    glm::vec3 angularVelocity{0.0f};  // radians per second about each world axis
    // Moved only by code (its transform); still takes part in contacts.
    bool isKinematic = false;
    bool useGravity = true;

    // A sleeping body keeps its velocities but does not move until WakeUp; its contacts stay.
    void Sleep() { sleeping_ = true; }
    void WakeUp() { sleeping_ = false; }
    bool IsSleeping() const { return sleeping_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    bool sleeping_ = false;
    std::int32_t index_ = -1;  // slot in the physics world's body list while enabled
};

}  // namespace engine
