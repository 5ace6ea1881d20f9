#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A sphere; its radius is scaled by the largest axis of the object's world scale.
class SphereCollider final : public Collider {
public:
    SphereCollider() : Collider(ColliderShape::Sphere) {}
    float radius = 0.5f;
};

}  // namespace engine
