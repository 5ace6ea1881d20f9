#pragma once

#include <glm/vec3.hpp>

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

// What OnCollisionEnter/Exit tell the receiver about the other side. Valid during the call
// only: keep a Ref to the collider to hold on to it.
struct Collision {
    Collider* collider = nullptr;      // the other collider
    Rigidbody* rigidbody = nullptr;    // its body, or nullptr for a static collider
    glm::vec3 point{0.0f};             // a point of the overlap, world space
    glm::vec3 normal{0.0f};            // unit, from the other collider towards the receiver
    glm::vec3 relativeVelocity{0.0f};  // the other's velocity minus the receiver's

    GameObject& gameObject() const;
    Transform& transform() const;
};

}  // namespace engine
