#pragma once

#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"

namespace engine {

class Animator;
struct ModelData;

// Draws a mesh deformed by blend shapes and a skeleton. The bones are scene objects (the
// Animator moves them); bone i pairs with the mesh's bind pose i. Skinning and blend shapes are
// computed on the CPU each frame the renderer is visible (figures have a few thousand
// vertices), so tests can inspect the deformed shape without a GPU.
class SkinnedMeshRenderer final : public Renderer {
public:
    std::shared_ptr<Mesh> sharedMesh;
    // Authored form (templates): a glTF model and the name of its mesh (empty: the first
    // skinned one). On Awake, a renderer with a model and no mesh takes the mesh and builds
    // the skeleton's objects under its own object (see ModelImporter).
    std::shared_ptr<const ModelData> model;
    std::string meshName;
    std::vector<Ref<GameObject>> bones;
    // The skeleton's top object (informational; bounds follow this renderer's object).
    Ref<GameObject> rootBone;

    // Weight of blend shape `index` of the shared mesh, in percent (0 none, 100 full; values
    // outside are allowed and extrapolate). An index outside the mesh's shapes is ignored on
    // set and reads 0.
    void SetBlendShapeWeight(int index, float weight);
    float GetBlendShapeWeight(int index) const;

    // Deformed vertices and normals in this object's local frame: blend shapes first, then the
    // bones (a mesh without weights or bones stays unskinned).
    void BakeMesh(std::vector<glm::vec3>& positions, std::vector<glm::vec3>& normals) const;

    // The local box used for culling; by default the mesh's bounds grown by half their size,
    // room for poses and swollen blend shapes.
    Bounds localBounds() const;
    void SetLocalBounds(const Bounds& b) {
        localBounds_ = b;
        hasLocalBounds_ = true;
    }
    Bounds worldBounds() const override;
    const Mesh* drawnMesh() const override { return sharedMesh.get(); }
    bool deformsMesh() const override { return true; }
    // Follows the animator, then bakes (see BakeMesh).
    void BakeDrawnVertices(std::vector<glm::vec3>& positions,
                           std::vector<glm::vec3>& normals) override;

    // Copies the pose of the nearest Animator (on this object or a parent) onto the bones
    // whose names it animates. The renderer calls it before drawing; joints the animator does
    // not know keep their placement.
    void ApplyAnimatorPose();

    void Awake() override;
    // Follows the animator every frame (it runs before LateUpdate), so code reading bone
    // objects (props held in a hand) sees the pose also when nothing is drawn.
    void LateUpdate() override { ApplyAnimatorPose(); }

private:
    Ref<Animator> animator_;
    const void* poseSource_ = nullptr;  // the controller the joint map was made for
    std::vector<int> jointOfBone_;
    std::vector<float> weights_;
    mutable std::vector<glm::mat4> skinMatrices_;  // BakeMesh's scratch
    Bounds localBounds_;
    bool hasLocalBounds_ = false;
};

}  // namespace engine
