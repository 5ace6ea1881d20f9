#pragma once

#include <glm/vec3.hpp>

#include "engine/physics/Rigidbody.h"

// The motion of one body saved while it is paused.
class RigidbodyVelocity {
public:
    explicit RigidbodyVelocity(const engine::Rigidbody& rigidbody)
        : velocity(rigidbody.velocity), angularVeloccity(rigidbody.angularVelocity) {}

    glm::vec3 velocity;
    glm::vec3 angularVeloccity;
};
