#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A capsule: a segment with hemispherical caps. `height` is the full length, caps included,
// along the local axis `direction` (0 = x, 1 = y, 2 = z); a height below twice the radius
// makes a sphere.
class CapsuleCollider final : public Collider {
public:
    CapsuleCollider() : Collider(ColliderShape::Capsule) {}
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;
};

}  // namespace engine
