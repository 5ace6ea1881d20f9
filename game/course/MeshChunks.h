#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace engine {
class GameObject;
class Material;
class Mesh;
}  // namespace engine

// Road-long geometry (the scenery, the paint) is cut into child objects, one per stretch of
// the road, each drawing its own mesh: the renderer culls the stretches the camera does not
// see instead of sending the whole road's triangles through the driver every frame.

// Destroys the children of `parent` whose names start with `prefix` (an earlier build's).
void DestroyMeshChunks(engine::GameObject& parent, std::string_view prefix);

// A new child of `parent` named `name`, at its origin, drawing `mesh` with `material` (none:
// the renderer's default).
engine::GameObject& AddMeshChunk(engine::GameObject& parent, const std::string& name,
                                 std::shared_ptr<engine::Mesh> mesh,
                                 const std::shared_ptr<engine::Material>& material);
