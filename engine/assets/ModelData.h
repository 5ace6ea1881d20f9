#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_precision.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/assets/AssetTraits.h"

namespace engine {

// A glTF model (.glb or .gltf) read into plain data, for the renderer (meshes, skins) and the
// animator (animations). Coordinates are as stored in the file: the tools write them in the
// game's frame (x right, y up, z forward), so nothing is converted here.
struct ModelData {
    // A node of the file's hierarchy (joints are nodes too).
    struct Node {
        std::string name;
        int parent = -1;  // index into nodes, -1 for a root
        std::vector<int> children;
        // Local rest placement (a node given as a matrix is decomposed).
        glm::vec3 translation{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
        int mesh = -1;  // index into meshes
        int skin = -1;  // index into skins
    };

    // A named morph target: per-vertex offsets added with the shape's weight.
    struct BlendShape {
        std::string name;
        std::vector<glm::vec3> positionDeltas;
        std::vector<glm::vec3> normalDeltas;  // empty when the file has none
    };

    // A run of indices drawn with one material.
    struct SubMesh {
        std::uint32_t firstIndex = 0;
        std::uint32_t indexCount = 0;
        int material = -1;  // index into materials
    };

    // One glTF mesh; its primitives are merged into one vertex list with one sub-mesh each.
    struct Mesh {
        std::string name;
        std::vector<glm::vec3> positions;
        std::vector<glm::vec3> normals;      // empty when the file has none
        std::vector<glm::vec2> uvs;          // empty when the file has none
        std::vector<std::uint32_t> indices;  // triangles; generated 0..n-1 when unindexed
        std::vector<SubMesh> subMeshes;
        // Skinning: four joints (indices into the skin's joint list) and weights per vertex;
        // empty for rigid meshes.
        std::vector<glm::u16vec4> joints;
        std::vector<glm::vec4> weights;
        std::vector<BlendShape> blendShapes;  // names from the mesh's "targetNames" extra
    };

    struct Skin {
        std::string name;
        std::vector<int> joints;  // node indices; a vertex's joint index i means joints[i]
        std::vector<glm::mat4> inverseBindMatrices;  // one per joint (identity when absent)
        int skeleton = -1;  // root node of the skeleton, when the file names one
    };

    struct Material {
        std::string name;
        glm::vec4 baseColor{1.0f};
        std::string baseColorTexture;  // the image's URI or name, empty when none
    };

    // Key frames of one property of one node. Values: translation and scale in xyz (w unused),
    // rotation as a quaternion (x, y, z, w).
    struct Channel {
        enum class Property { Translation, Rotation, Scale };
        enum class Interpolation { Linear, Step, CubicSpline };
        int node = -1;
        Property property = Property::Translation;
        Interpolation interpolation = Interpolation::Linear;
        std::vector<float> times;  // seconds, ascending
        // One per time; for CubicSpline three per time (in-tangent, value, out-tangent).
        std::vector<glm::vec4> values;
    };

    struct Animation {
        std::string name;
        float duration = 0.0f;  // the last key time over all channels
        std::vector<Channel> channels;
    };

    std::vector<Node> nodes;
    std::vector<int> roots;  // root nodes of the default scene
    std::vector<Mesh> meshes;
    std::vector<Skin> skins;
    std::vector<Material> materials;
    std::vector<Animation> animations;

    // Index of the node, animation or mesh with that name, or -1.
    int FindNode(std::string_view name) const;
    int FindAnimation(std::string_view name) const;
    int FindMesh(std::string_view name) const;

    // Reads a .glb or .gltf file; throws AssetError naming the file when it is malformed.
    static std::shared_ptr<ModelData> Read(const std::filesystem::path& file);
};

template <>
struct AssetTraits<ModelData> {
    static std::vector<std::string> Extensions() { return {".glb", ".gltf"}; }
    static std::shared_ptr<ModelData> Load(const std::filesystem::path& file,
                                           std::string_view assetPath);
};

}  // namespace engine
