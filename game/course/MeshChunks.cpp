/*
 * Manages the child objects that draw long geometry in stretches: a rebuild clears the children
 * whose names carry its prefix, then adds one child per mesh, so the names given on adding must
 * begin with the prefix used for clearing.
 */
#include "game/course/MeshChunks.h"

#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"

void DestroyMeshChunks(engine::GameObject& parent, std::string_view prefix) {
    // The matches are gathered first because destroying a child while indexing would change the
    // child list under the loop.
    std::vector<engine::GameObject*> old;
    for (std::size_t i = 0; i < parent.childCount(); ++i) {
        engine::GameObject* child = parent.GetChild(i);
        if (std::string_view(child->name).starts_with(prefix)) old.push_back(child);
    }
    for (engine::GameObject* child : old) engine::DestroyImmediate(child);
}

engine::GameObject& AddMeshChunk(engine::GameObject& parent, const std::string& name,
                                 std::shared_ptr<engine::Mesh> mesh,
                                 const std::shared_ptr<engine::Material>& material) {
    auto* object = engine::GameObject::Create(name, &parent);
    object->transform().SetLocalPosition(glm::vec3(0.0f));
    object->AddComponent<engine::MeshFilter>()->sharedMesh = std::move(mesh);
    auto* renderer = object->AddComponent<engine::MeshRenderer>();
    if (material) renderer->SetSharedMaterial(material);
    return *object;
}
