#pragma once

#include <array>
#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/physics/Overlap.h"
#include "engine/scene/Component.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;

// What a collider's shape is, so the contact finder can tell them apart without a cast.
enum class ColliderShape : std::uint8_t { Box, Sphere, Capsule, Mesh };

// Base of the shapes that take part in contacts. A collider is registered with the physics of
// its World while it is enabled on an active object. Contacts are found at each fixed step
// between pairs in which at least one collider belongs to a Rigidbody (on its own object or a
// parent); a pair with a trigger reports OnTriggerEnter/Exit, any other pair
// OnCollisionEnter/Exit, to the components of both objects. Events are delivered after the
// step's detection, so callbacks may create and destroy objects freely. Disabling or
// destroying a collider reports the exits of its current contacts at once, while it can still
// be read.
class Collider : public Component {
public:
    bool isTrigger = false;
    // Shape centre in the object's local frame.
    glm::vec3 center{0.0f};

    ColliderShape shape() const { return shape_; }
    // The enabled Rigidbody this collider moves with: the nearest one on its object or a
    // parent, or nullptr for a static collider. Cached; the cache follows Rigidbodies being
    // enabled or disabled and this object's parent changing (moving a grandparent under another
    // body goes unnoticed until some body is enabled or disabled).
    Rigidbody* attachedRigidbody() const;

    void OnEnable() final;
    void OnDisable() final;

protected:
    explicit Collider(ColliderShape shape) : shape_(shape) {}

private:
    friend class PhysicsWorld;
    ColliderShape shape_;
    std::int32_t index_ = -1;  // slot in the physics world's collider list while registered
    std::uint32_t id_ = 0;     // new at every registration, so a re-enabled collider re-enters
    mutable Rigidbody* body_ = nullptr;
    mutable const GameObject* bodyParent_ = nullptr;
    mutable std::uint64_t bodyVersion_ = 0;
    // The world shape of the last step and what it was made from: placement and shape
    // settings. A collider that has not moved skips rebuilding its shape.
    std::array<float, 27> shapeKey_{};
    bool shapeCached_ = false;
    physics::WorldShape shapeCache_;
    glm::vec3 lo_{0.0f}, hi_{0.0f};
};

}  // namespace engine
