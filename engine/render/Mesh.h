#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/assets/AssetTraits.h"
#include "engine/platform/Color.h"
#include "engine/render/Bounds.h"
#include "engine/render/GpuResource.h"

namespace engine {

// Up to four joints influencing one vertex; the weights sum to 1 (or all are 0 for a vertex
// that only follows the renderer's own object).
struct BoneWeight {
    std::uint16_t boneIndex[4] = {0, 0, 0, 0};
    float weight[4] = {0, 0, 0, 0};
};

// A named blend shape: per-vertex offsets that a weight of 100 adds in full (weights are in
// percent, 0 to 100, and may overshoot either way).
struct BlendShape {
    std::string name;
    std::vector<glm::vec3> deltaVertices;
    std::vector<glm::vec3> deltaNormals;  // empty: normals are left as they are
};

// Triangle geometry in the object's local frame: positions, normals, texture coordinates,
// optional vertex colours, one index list per submesh (three uint32 indices per triangle,
// clockwise seen from the front), named blend shapes and, for skinned meshes, joint weights
// and bind poses. Texture coordinates follow the image rows: v = 0 is the top of a picture.
// Meshes are shared between renderers (std::shared_ptr); every setter bumps version() so the
// renderer uploads the new data.
class Mesh {
public:
    Mesh() = default;
    explicit Mesh(std::string meshName) : name(std::move(meshName)) {}

    std::string name;

    const std::vector<glm::vec3>& vertices() const { return vertices_; }
    const std::vector<glm::vec3>& normals() const { return normals_; }
    const std::vector<glm::vec2>& uv() const { return uv_; }
    const std::vector<Color>& colors() const { return colors_; }
    std::size_t vertexCount() const { return vertices_.size(); }

    // Changing the vertex count drops attributes (normals, uv, colours, weights, blend shapes)
    // that no longer match it.
    void SetVertices(std::vector<glm::vec3> vertices);
    void SetNormals(std::vector<glm::vec3> normals);
    void SetUV(std::vector<glm::vec2> uv);
    void SetColors(std::vector<Color> colors);

    int subMeshCount() const { return static_cast<int>(submeshes_.size()); }
    void SetSubMeshCount(int count);
    // Indices of one submesh (three per triangle). Throws std::out_of_range for an index past
    // the vertex count, so a bad mesh fails where it is made rather than on the GPU.
    void SetTriangles(std::vector<std::uint32_t> triangles, int submesh = 0);
    const std::vector<std::uint32_t>& GetTriangles(int submesh = 0) const;
    // Every submesh's indices, one after another.
    std::vector<std::uint32_t> triangles() const;
    std::size_t triangleCount() const;

    // Smooth normals from the triangles (area-weighted, vertices shared by index only).
    void RecalculateNormals();
    void RecalculateBounds();
    // Local bounds of the vertices (recomputed by SetVertices; blend shapes and skinning are
    // not included, renderers widen it for them).
    const Bounds& bounds() const { return bounds_; }
    void SetBounds(const Bounds& b) { bounds_ = b; }

    int blendShapeCount() const { return static_cast<int>(blendShapes_.size()); }
    // Adds a shape; the delta arrays must have vertexCount() entries (deltaNormals may be empty).
    void AddBlendShape(BlendShape shape);
    const BlendShape& GetBlendShape(int index) const { return blendShapes_.at(index); }
    const std::string& GetBlendShapeName(int index) const { return blendShapes_.at(index).name; }
    // The index of the shape named `shapeName`, or -1 when the mesh has none by that name.
    int GetBlendShapeIndex(std::string_view shapeName) const;
    void ClearBlendShapes();

    const std::vector<BoneWeight>& boneWeights() const { return boneWeights_; }
    void SetBoneWeights(std::vector<BoneWeight> weights);
    // Inverse bind matrices, one per bone of the skinned renderer that draws this mesh.
    const std::vector<glm::mat4>& bindposes() const { return bindposes_; }
    void SetBindposes(std::vector<glm::mat4> bindposes);

    void Clear();

    // Bumped by every change; renderers re-upload when it differs from their copy.
    std::uint64_t version() const { return version_; }
    void MarkChanged() { ++version_; }
    GpuSlot& gpu() const { return gpu_; }

private:
    std::vector<glm::vec3> vertices_, normals_;
    std::vector<glm::vec2> uv_;
    std::vector<Color> colors_;
    std::vector<std::vector<std::uint32_t>> submeshes_{1};
    std::vector<BlendShape> blendShapes_;
    std::vector<BoneWeight> boneWeights_;
    std::vector<glm::mat4> bindposes_;
    Bounds bounds_;
    std::uint64_t version_ = 1;
    mutable GpuSlot gpu_;
};

// A mesh asset is the first mesh of a glTF model ("Models/Props/Dumbbell" + ".glb"), for
// MeshFilter fields of templates. Skinned figures use SkinnedMeshRenderer's model field.
template <>
struct AssetTraits<Mesh> {
    static std::vector<std::string> Extensions() { return {".glb", ".gltf"}; }
    static std::shared_ptr<Mesh> Load(const std::filesystem::path& file,
                                      std::string_view assetPath);
};

}  // namespace engine
