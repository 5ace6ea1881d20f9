#pragma once

#include <glm/vec3.hpp>

#include "engine/physics/Collider.h"

namespace engine {

// An oriented box: `size` along the object's local axes, scaled by its world scale.
class BoxCollider final : public Collider {
public:
    BoxCollider() : Collider(ColliderShape::Box) {}
    glm::vec3 size{1.0f};
};

}  // namespace engine
