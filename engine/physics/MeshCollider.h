#pragma once

#include <memory>

#include "engine/physics/Collider.h"

namespace engine {

class Mesh;

// Holds a mesh as a collision shape. Contacts are not computed for meshes: the collider is
// registered like the others but never pairs, so the road's collider costs nothing per step.
class MeshCollider final : public Collider {
public:
    MeshCollider() : Collider(ColliderShape::Mesh) {}
    std::shared_ptr<Mesh> sharedMesh;
    bool convex = false;
};

}  // namespace engine
