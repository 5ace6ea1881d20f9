#pragma once

#include "engine/render/Renderer.h"

namespace engine {

class MeshFilter;

// Draws the mesh of the MeshFilter on the same object, material i for submesh i (the last
// material repeats for further submeshes).
class MeshRenderer final : public Renderer {
public:
    Bounds worldBounds() const override;
    const Mesh* drawnMesh() const override;
    MeshFilter* filter() const;
};

}  // namespace engine
