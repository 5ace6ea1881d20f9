#pragma once

#include <memory>

#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

namespace engine {

// Holds the mesh a MeshRenderer on the same object draws.
class MeshFilter final : public Component {
public:
    std::shared_ptr<Mesh> sharedMesh;

    // This object's own copy of the mesh, made on first call (so editing it leaves other
    // objects that share the mesh alone); creates an empty mesh when there is none.
    Mesh& mesh();

private:
    bool instanced_ = false;
};

}  // namespace engine
