/*
 * Looks up the object's MeshFilter on each call, so the drawn mesh and the bounds follow whatever
 * it holds then.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/render/MeshFilter.h"
#include "engine/scene/Transform.h"

namespace engine {

MeshFilter* MeshRenderer::filter() const {
    return GetComponent<MeshFilter>();
}

const Mesh* MeshRenderer::drawnMesh() const {
    const MeshFilter* f = filter();
    return f ? f->sharedMesh.get() : nullptr;
}

Bounds MeshRenderer::worldBounds() const {
    const MeshFilter* f = filter();
    // Without a mesh this is a zero-size box at the object's position.
    if (!f || !f->sharedMesh) return Bounds(transform().position(), glm::vec3(0.0f));
    return f->sharedMesh->bounds().Transformed(transform().localToWorldMatrix());
}

}  // namespace engine
