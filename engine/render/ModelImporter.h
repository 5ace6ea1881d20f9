#pragma once

#include <memory>
#include <vector>

#include "engine/assets/ModelData.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class GameObject;
class SkinnedMeshRenderer;

// Turns glTF model data into scene objects: engine meshes (with blend shapes, joint weights
// and bind poses), renderers and the skeleton's objects.
namespace ModelImporter {

// The engine mesh of model.meshes[meshIndex], built once per model in the current World and
// shared by every object that shows it. `skin` (or -1) supplies the bind poses.
std::shared_ptr<Mesh> GetMesh(const std::shared_ptr<const ModelData>& model, int meshIndex,
                              int skin = -1);

// Materials for the model's own material entries ("Lit" with the base colour), one per
// submesh of mesh `meshIndex`.
std::vector<std::shared_ptr<Material>> DefaultMaterials(const ModelData& model, int meshIndex);

// Copies the whole node tree under `parent` (nullptr: the scene's root) and returns the
// object of the model's first root (several roots: an object named `name` holding them).
// Mesh nodes get a MeshRenderer, or a SkinnedMeshRenderer bound to the copied joints;
// `materials` (when given) replace the model's own, by submesh.
GameObject* Instantiate(const std::shared_ptr<const ModelData>& model, GameObject* parent,
                        const std::vector<std::shared_ptr<Material>>& materials = {},
                        const std::string& name = "Model");

// For a renderer whose `model` is set: takes its mesh (by meshName, else the first skinned
// mesh, else mesh 0) and builds the skin's joints as objects under the renderer's object.
// Throws AssetError when the model has no such mesh.
void SetUp(SkinnedMeshRenderer& renderer);

}  // namespace ModelImporter

}  // namespace engine
