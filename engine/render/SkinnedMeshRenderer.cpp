/*
 * Deforms a mesh on the CPU for drawing. Each frame the animator's pose is written to the bone
 * objects, then the mesh's vertices are copied, moved by the blend shapes and finally blended by
 * the bone matrices. The results are in this object's own frame, and the caller's vectors receive
 * them, so the shared mesh is never changed.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include "engine/anim/Animator.h"
#include "engine/render/ModelImporter.h"
#include "engine/scene/Transform.h"

namespace engine {

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
    if (!sharedMesh || index < 0 || index >= sharedMesh->blendShapeCount()) return;
    if (weights_.size() < static_cast<std::size_t>(sharedMesh->blendShapeCount()))
        weights_.resize(static_cast<std::size_t>(sharedMesh->blendShapeCount()), 0.0f);
    weights_[static_cast<std::size_t>(index)] = weight;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= weights_.size()) return 0.0f;
    return weights_[static_cast<std::size_t>(index)];
}

void SkinnedMeshRenderer::BakeMesh(std::vector<glm::vec3>& positions,
                                   std::vector<glm::vec3>& normals) const {
    positions.clear();
    normals.clear();
    if (!sharedMesh) return;
    const Mesh& m = *sharedMesh;
    positions = m.vertices();
    normals = m.normals();
    // Later loops index both arrays together, so a mesh without matching normals gets upward ones
    // of equal count.
    if (normals.size() != positions.size()) normals.assign(positions.size(), glm::vec3(0, 1, 0));

    // The weight list can be shorter than the shape list when no weight was set, or longer after
    // the mesh was swapped, so only the shared range is used.
    const int shapes = std::min(m.blendShapeCount(), static_cast<int>(weights_.size()));
    for (int s = 0; s < shapes; ++s) {
        const float w = weights_[static_cast<std::size_t>(s)] * 0.01f;
        if (w == 0.0f) continue;
        const BlendShape& shape = m.GetBlendShape(s);
        for (std::size_t i = 0; i < positions.size(); ++i)
            positions[i] += shape.deltaVertices[i] * w;
        if (!shape.deltaNormals.empty())
            for (std::size_t i = 0; i < normals.size(); ++i)
                normals[i] += shape.deltaNormals[i] * w;
    }

    const auto& weights = m.boneWeights();
    const auto& bind = m.bindposes();
    if (weights.size() != positions.size() || bones.empty() || bind.empty()) {
        // Adding deltas changes the normals' length; without shapes they are returned as the mesh
        // stores them.
        if (shapes > 0)
            for (auto& n : normals) n = glm::normalize(n);
        return;
    }
    // Bone matrices into this object's frame: objectFromWorld x boneToWorld x bindpose.
    const glm::mat4 objectFromWorld = transform().worldToLocalMatrix();
    const std::size_t boneCount = std::min(bones.size(), bind.size());
    // Kept between bakes: a steady frame allocates nothing.
    std::vector<glm::mat4>& skin = skinMatrices_;
    // A bone whose object is gone keeps the identity matrix, so its vertices stay where the mesh
    // and shapes put them.
    skin.assign(boneCount, glm::mat4(1.0f));
    for (std::size_t b = 0; b < boneCount; ++b)
        if (GameObject* bone = bones[b].get())
            skin[b] = objectFromWorld * bone->transform().localToWorldMatrix() * bind[b];
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const BoneWeight& bw = weights[i];
        glm::mat4 mix(0.0f);
        float total = 0.0f;
        for (int k = 0; k < 4; ++k) {
            if (bw.weight[k] <= 0.0f || bw.boneIndex[k] >= boneCount) continue;
            mix += skin[bw.boneIndex[k]] * bw.weight[k];
            total += bw.weight[k];
        }
        // A vertex with no usable bone keeps its blend-shaped position instead of collapsing to
        // the origin.
        if (total <= 0.0f) continue;
        // Skipped influences leave the sum short: with 0.5 and 0.3 remaining, dividing by 0.8
        // makes the weights add up to 1 again.
        if (total != 1.0f) mix /= total;
        positions[i] = glm::vec3(mix * glm::vec4(positions[i], 1.0f));
        // The zero in w leaves out translation, which must not affect a direction.
        normals[i] = glm::normalize(glm::vec3(mix * glm::vec4(normals[i], 0.0f)));
    }
}

void SkinnedMeshRenderer::Awake() {
    // This runs before the resize below, which depends on a mesh being present.
    if (model && !sharedMesh) ModelImporter::SetUp(*this);
    // Room for every shape's weight now, so that the first weight set in play allocates nothing.
    if (sharedMesh && weights_.size() < static_cast<std::size_t>(sharedMesh->blendShapeCount()))
        weights_.resize(static_cast<std::size_t>(sharedMesh->blendShapeCount()), 0.0f);
}

void SkinnedMeshRenderer::ApplyAnimatorPose() {
    if (bones.empty()) return;
    if (!animator_) {
        animator_ = GetComponentInParent<Animator>(true);
        // Clearing the source forces the joint map to be rebuilt for the newly found animator.
        poseSource_ = nullptr;
        if (!animator_) return;
    }
    Animator& a = *animator_;
    if (!a.HasController()) return;
    // Looking joints up by name is done only when the controller or the number of bones changes;
    // other frames reuse the stored indices.
    if (poseSource_ != a.controller().get() || jointOfBone_.size() != bones.size()) {
        poseSource_ = a.controller().get();
        jointOfBone_.assign(bones.size(), -1);
        for (std::size_t b = 0; b < bones.size(); ++b)
            if (GameObject* bone = bones[b].get()) jointOfBone_[b] = a.JointIndex(bone->name);
    }
    const auto pose = a.pose();
    for (std::size_t b = 0; b < bones.size(); ++b) {
        const int j = jointOfBone_[b];
        GameObject* bone = bones[b].get();
        // Bones without a joint in the pose keep their current transform, so they can still be
        // moved by other means.
        if (j < 0 || !bone || static_cast<std::size_t>(j) >= pose.size()) continue;
        Transform& t = bone->transform();
        t.SetLocalPosition(pose[static_cast<std::size_t>(j)].translation);
        t.SetLocalRotation(pose[static_cast<std::size_t>(j)].rotation);
        t.SetLocalScale(pose[static_cast<std::size_t>(j)].scale);
    }
}

Bounds SkinnedMeshRenderer::localBounds() const {
    if (hasLocalBounds_ || !sharedMesh) return localBounds_;
    Bounds b = sharedMesh->bounds();
    // Bones and shapes can push vertices outside the resting box, so it is widened by half (an
    // extent of 2 becomes 3) unless bounds were set explicitly.
    b.extents *= 1.5f;
    return b;
}

void SkinnedMeshRenderer::BakeDrawnVertices(std::vector<glm::vec3>& positions,
                                            std::vector<glm::vec3>& normals) {
    // The pose must come first because the bake reads the bones' current transforms; calling
    // BakeMesh directly uses them as they stand.
    ApplyAnimatorPose();
    BakeMesh(positions, normals);
}

Bounds SkinnedMeshRenderer::worldBounds() const {
    return localBounds().Transformed(transform().localToWorldMatrix());
}

}  // namespace engine
