/*
 * Assembles the model in memory and writes it with tinygltf. GltfBuilder appends vertex, index,
 * matrix and key-frame arrays to a single buffer and returns accessor indices, which
 * WriteTestModel stores in the mesh, skin and animation records. The parts refer to each other by
 * index, so the order in which they are appended decides the numbers used later. Writing the file
 * is the last step, and its result goes back to the caller.
 */
#pragma once
// Writes a small skinned, morphing, animated glTF model for tests of the model reader and the
// animator. Nodes: Root > Hips > Arm, and Body (mesh 0, skin 0). Animations:
//   "run"   Hips translation (0,0,0) -> (0,1,0) over 0.5 s, linear
//   "idle"  Arm rotation identity -> 90 degrees about z over 1 s, linear
//   "pose"  Hips translation (1,0,0) then (2,0,0) at 1 s, step
//   "dance" Hips scale 1 -> 3 over 2 s, linear

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <tiny_gltf.h>

namespace engine::testing {

class GltfBuilder {
public:
    tinygltf::Model model;

    // Accessor writes into buffers[0], so that buffer has to exist before the first call.
    GltfBuilder() {
        model.buffers.emplace_back();
        model.asset.version = "2.0";
    }

    // Appends the values and returns the index of a new accessor over them. The count is in
    // elements, not numbers: nine floats of type VEC3 have a count of 3. T must have the size that
    // componentType states, since nothing here compares them.
    template <class T>
    int Accessor(const std::vector<T>& values, int componentType, int type, std::size_t count,
                 int target = 0) {
        // glTF wants data aligned to its component size. After three 16-bit indices, 6 bytes, two
        // zero bytes are added so that floats appended next start on a multiple of 4; the offset
        // is taken after this padding.
        auto& data = model.buffers[0].data;
        while (data.size() % 4) data.push_back(0);
        tinygltf::BufferView view;
        view.buffer = 0;
        view.byteOffset = data.size();
        view.byteLength = values.size() * sizeof(T);
        view.target = target;
        const auto* bytes = reinterpret_cast<const unsigned char*>(values.data());
        data.insert(data.end(), bytes, bytes + view.byteLength);
        model.bufferViews.push_back(view);
        tinygltf::Accessor a;
        a.bufferView = static_cast<int>(model.bufferViews.size()) - 1;
        a.componentType = componentType;
        a.type = type;
        a.count = count;
        // Readers that check bounds want min/max on positions; tinygltf computes none.
        if (type == TINYGLTF_TYPE_VEC3 && componentType == TINYGLTF_COMPONENT_TYPE_FLOAT) {
            // A fixed range that isn't computed from the values, so vectors beyond 10 in any axis
            // would need a wider one.
            a.minValues = {-10, -10, -10};
            a.maxValues = {10, 10, 10};
        }
        if (type == TINYGLTF_TYPE_SCALAR && componentType == TINYGLTF_COMPONENT_TYPE_FLOAT) {
            // The float scalars are key times, so the range starts at 0 and covers clips of up to
            // 10 seconds.
            a.minValues = {0};
            a.maxValues = {10};
        }
        model.accessors.push_back(a);
        return static_cast<int>(model.accessors.size()) - 1;
    }
    int Floats(const std::vector<float>& v, int type, std::size_t count) {
        return Accessor(v, TINYGLTF_COMPONENT_TYPE_FLOAT, type, count);
    }

    // Adds one sampler and the channel that uses it. The values hold one element per time, four
    // floats for "rotation" and three for any other path. The sampler index counts within this
    // animation, not within the model.
    void Channel(tinygltf::Animation& anim, int node, const char* path,
                 const std::vector<float>& times, const std::vector<float>& values,
                 const char* interpolation = "LINEAR") {
        tinygltf::AnimationSampler s;
        s.input = Floats(times, TINYGLTF_TYPE_SCALAR, times.size());
        const int type = std::string(path) == "rotation" ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3;
        s.output = Floats(values, type, times.size());
        s.interpolation = interpolation;
        anim.samplers.push_back(s);
        tinygltf::AnimationChannel c;
        c.sampler = static_cast<int>(anim.samplers.size()) - 1;
        c.target_node = node;
        c.target_path = path;
        anim.channels.push_back(c);
    }

    // The extension picks the form: ".glb" is written as binary, anything else as indented JSON.
    // Buffers are embedded either way, so the model stays a single file.
    bool Write(const std::filesystem::path& file) {
        tinygltf::TinyGLTF writer;
        const bool binary = file.extension() == ".glb";
        return writer.WriteGltfSceneToFile(&model, file.string(), true, true, !binary, binary);
    }
};

inline bool WriteTestModel(const std::filesystem::path& file) {
    GltfBuilder b;
    auto& m = b.model;
    // Returns an index and not a reference, because the next push_back may move the nodes.
    auto node = [&](const char* name) {
        tinygltf::Node n;
        n.name = name;
        m.nodes.push_back(n);
        return static_cast<int>(m.nodes.size()) - 1;
    };
    // Declarators are evaluated from left to right, so Root, Hips, Arm and Body become nodes 0 to
    // 3.
    const int root = node("Root"), hips = node("Hips"), arm = node("Arm"), body = node("Body");
    m.nodes[root].children = {hips, body};
    m.nodes[hips].children = {arm};
    m.nodes[hips].translation = {0, 1, 0};
    m.nodes[arm].translation = {0.5, 0, 0};
    m.nodes[body].mesh = 0;
    m.nodes[body].skin = 0;

    tinygltf::Mesh mesh;
    mesh.name = "Body";
    tinygltf::Primitive p;
    p.mode = TINYGLTF_MODE_TRIANGLES;
    p.attributes["POSITION"] = b.Floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, TINYGLTF_TYPE_VEC3, 3);
    p.attributes["NORMAL"] = b.Floats({0, 0, 1, 0, 0, 1, 0, 0, 1}, TINYGLTF_TYPE_VEC3, 3);
    p.attributes["TEXCOORD_0"] = b.Floats({0, 0, 1, 0, 0, 1}, TINYGLTF_TYPE_VEC2, 3);
    // These numbers index the skin's joint list, not the nodes: 0 is Hips and 1 is Arm. The first
    // vertex follows Hips, the second Arm, and the third is split evenly by the weights below.
    p.attributes["JOINTS_0"] =
        b.Accessor(std::vector<std::uint16_t>{0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0},
                   TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_VEC4, 3);
    p.attributes["WEIGHTS_0"] =
        b.Floats({1, 0, 0, 0, 1, 0, 0, 0, 0.5f, 0.5f, 0, 0}, TINYGLTF_TYPE_VEC4, 3);
    p.indices = b.Accessor(std::vector<std::uint16_t>{0, 1, 2},
                           TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_SCALAR, 3);
    // Morph targets hold offsets from the base mesh. The first moves each vertex by +1 in z and
    // the second by -1, so equal weights cancel out.
    p.targets.push_back({{"POSITION", b.Floats({0, 0, 1, 0, 0, 1, 0, 0, 1}, TINYGLTF_TYPE_VEC3, 3)},
                         {"NORMAL", b.Floats({0, 0, 0, 0, 0, 0, 0, 0, 0}, TINYGLTF_TYPE_VEC3, 3)}});
    p.targets.push_back(
        {{"POSITION", b.Floats({0, 0, -1, 0, 0, -1, 0, 0, -1}, TINYGLTF_TYPE_VEC3, 3)},
         {"NORMAL", b.Floats({0, 0, 0, 0, 0, 0, 0, 0, 0}, TINYGLTF_TYPE_VEC3, 3)}});
    mesh.primitives.push_back(p);
    // Names go in the order of the targets, which makes Bulk the +z target and Thin the -z one.
    // glTF has no field for them, so they use the customary targetNames entry in extras.
    tinygltf::Value::Array names{tinygltf::Value(std::string("Bulk")),
                                 tinygltf::Value(std::string("Thin"))};
    tinygltf::Value::Object extras;
    extras["targetNames"] = tinygltf::Value(names);
    mesh.extras = tinygltf::Value(extras);
    m.meshes.push_back(mesh);

    tinygltf::Skin skin;
    skin.name = "Skeleton";
    skin.joints = {hips, arm};
    // Column-major, in the order of skin.joints, with the translation in the last four numbers.
    // Hips rests at (0, 1, 0), giving (0, -1, 0); Arm rests at (0.5, 1, 0) through its parent,
    // giving (-0.5, -1, 0). Changing a rest translation above means changing these too.
    std::vector<float> ibm = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0,     -1, 0, 1,
                              1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -0.5f, -1, 0, 1};
    skin.inverseBindMatrices = b.Floats(ibm, TINYGLTF_TYPE_MAT4, 2);
    m.skins.push_back(skin);

    tinygltf::Animation run, idle, pose, dance;
    run.name = "run";
    b.Channel(run, hips, "translation", {0, 0.5f}, {0, 0, 0, 0, 1, 0});
    idle.name = "idle";
    // Quaternions are stored x, y, z, w; the second key has the sine and cosine of 45 degrees in z
    // and w, a turn of 90 degrees.
    b.Channel(idle, arm, "rotation", {0, 1}, {0, 0, 0, 1, 0, 0, 0.70710678f, 0.70710678f});
    pose.name = "pose";
    b.Channel(pose, hips, "translation", {0, 1}, {1, 0, 0, 2, 0, 0}, "STEP");
    dance.name = "dance";
    b.Channel(dance, hips, "scale", {0, 2}, {1, 1, 1, 3, 3, 3});
    // Copies the animations, so it has to come after their channels have been added.
    m.animations = {run, idle, pose, dance};

    tinygltf::Scene scene;
    scene.nodes = {root};
    m.scenes.push_back(scene);
    m.defaultScene = 0;
    return b.Write(file);
}

}  // namespace engine::testing
