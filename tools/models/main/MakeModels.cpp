// Generates the runner figures, their materials and the muscle tint textures into the build's
// asset folder:
//   Models/Runner/RunnerA.glb, RunnerB.glb     skinned figure, blend shapes "Arm", "Chest",
//                                              "Abs", "Leg", clips (see Animations.h)
//   Models/Runner/RunnerA_Skin.mat.json, ...   "Skin" (tint over the skin), "Clothes", "Dark"
//   Prefabs/Game/Gates/MuscleTint/{Arm,Chest,Abs,Leg,All}.png   tint per muscle group
//   Models/Shadow/Blob.png                     the soft round shadow under a figure
// Usage: flexrun_make_models OUTPUT_DIR
#include <cmath>
#include <fstream>
#include <iostream>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/platform/Image.h"
#include "tools/models/Animations.h"
#include "tools/models/Figure.h"
#include "tools/models/GlbWriter.h"
#include "tools/models/Silhouette.h"

namespace flexrun::tools {
namespace {

// What tells one runner from another. The name becomes both the output file's base name and the
// root node's name; the colours go into the .glb's materials as well as the separate material
// files.
struct Look {
    const char* name;
    Physique physique;
    glm::vec4 skin, clothes, dark;
};

// Writes one figure as a skinned mesh with its clips. Materials, mesh, nodes and skin refer to
// each other by plain indices, so the order of the Add calls is part of the format: moving one
// silently redirects references made elsewhere in this function.
void WriteFigure(const Figure& fig, const std::vector<SampledClip>& clips, const Look& look,
                 const std::filesystem::path& file) {
    GlbWriter w;
    const char* materialNames[3] = {"Skin", "Clothes", "Dark"};
    const glm::vec4 colours[3] = {look.skin, look.clothes, look.dark};
    // Material m belongs to figure part m. The primitives below use their part number as the
    // material index, so the parts have to come in the order skin, clothes, dark.
    for (int m = 0; m < 3; ++m)
        w.Add("materials",
              {{"name", materialNames[m]},
               {"pbrMetallicRoughness",
                {{"baseColorFactor", {colours[m].x, colours[m].y, colours[m].z, colours[m].w}},
                 {"metallicFactor", 0.0},
                 {"roughnessFactor", 0.8}}}});
    nlohmann::json primitives = nlohmann::json::array();
    for (int p = 0; p < 3; ++p) {
        const FigurePart& part = fig.parts[static_cast<std::size_t>(p)];
        std::vector<glm::vec3> pos, nrm;
        std::vector<glm::vec2> uv;
        std::vector<glm::u16vec4> joints;
        std::vector<glm::vec4> weights;
        // One list per blend shape, filled in step with the positions: delta i of a shape moves
        // vertex i.
        std::vector<std::vector<glm::vec3>> deltas(4);
        for (const FigureVertex& v : part.vertices) {
            pos.push_back(v.position);
            nrm.push_back(v.normal);
            uv.push_back(v.uv);
            joints.push_back(v.joints);
            weights.push_back(v.weights);
            for (std::size_t k = 0; k < 4; ++k) deltas[k].push_back(v.deltas[k]);
        }
        nlohmann::json targets = nlohmann::json::array();
        // Only positions have morph data, so the normals stay those of the base shape at any
        // weight.
        for (std::size_t k = 0; k < 4; ++k) targets.push_back({{"POSITION", w.Vec3(deltas[k])}});
        // Vertex accessors of a primitive must have equal counts, which holds because the loop
        // above adds one element to each list per vertex. The indices count from the start of this
        // part, as each part has its own accessors.
        primitives.push_back({{"attributes",
                               {{"POSITION", w.Vec3(pos)},
                                {"NORMAL", w.Vec3(nrm)},
                                {"TEXCOORD_0", w.Vec2(uv)},
                                {"JOINTS_0", w.Joints(joints)},
                                {"WEIGHTS_0", w.Vec4(weights)}}},
                              {"indices", w.Indices(part.indices)},
                              {"material", p},
                              {"targets", targets}});
    }
    // Core glTF has no field for the names of morph targets, so they go into the mesh's extras,
    // the usual convention. Name k labels target k, so kShapeNames must keep the order of the
    // vertex deltas. The four default weights of 0 leave the base shape.
    nlohmann::json names = nlohmann::json::array();
    for (const char* n : kShapeNames) names.push_back(n);
    w.Add("meshes", {{"name", "Body"},
                     {"primitives", primitives},
                     {"weights", {0, 0, 0, 0}},
                     {"extras", {{"targetNames", names}}}});

    // Nodes: 0 the root, 1 the body, 2.. the joints in the figure's order.
    const int jointBase = 2;
    // Starts with the body node; joints without a parent are added in the loop.
    nlohmann::json rootChildren = {1};
    std::vector<nlohmann::json> jointNodes;
    std::vector<glm::mat4> inverseBind;
    std::vector<int> jointIndices;
    for (std::size_t j = 0; j < fig.joints.size(); ++j) {
        const FigureJoint& joint = fig.joints[j];
        const glm::vec3 parentPos =
            joint.parent >= 0 ? fig.joints[static_cast<std::size_t>(joint.parent)].position
                              : glm::vec3(0.0f);
        // Joint positions are in the figure's frame, while a node's translation is relative to its
        // parent. A joint at height 1.4 under a parent at 1.0 gets 0.4.
        const glm::vec3 local = joint.position - parentPos;
        nlohmann::json node = {{"name", joint.name}, {"translation", {local.x, local.y, local.z}}};
        nlohmann::json children = nlohmann::json::array();
        // Joints store their parent but glTF nodes list their children, so the relation is turned
        // round by a search over the joints. Joint 3, for example, is listed as node 5.
        for (std::size_t c = 0; c < fig.joints.size(); ++c)
            if (fig.joints[c].parent == static_cast<int>(j))
                children.push_back(jointBase + static_cast<int>(c));
        if (!children.empty()) node["children"] = children;
        jointNodes.push_back(node);
        // Nodes get a translation and no rotation or scale, so undoing the bind pose is a shift by
        // the negated joint position. If rest rotations were ever added, this matrix would have to
        // include them.
        inverseBind.push_back(glm::translate(glm::mat4(1.0f), -joint.position));
        jointIndices.push_back(jointBase + static_cast<int>(j));
        if (joint.parent < 0) rootChildren.push_back(jointBase + static_cast<int>(j));
    }
    // These three steps produce the node numbers used above: root 0, body 1, joints from 2. A node
    // added in between would shift the children lists, the skin and the animation targets.
    w.Add("nodes", {{"name", look.name}, {"children", rootChildren}});
    w.Add("nodes", {{"name", "Body"}, {"mesh", 0}, {"skin", 0}});
    for (auto& n : jointNodes) w.Add("nodes", n);
    // JOINTS_0 values are positions in this "joints" list, not node numbers. The list and the
    // inverse bind matrices therefore both follow the order of fig.joints.
    w.Add("skins", {{"name", "Skeleton"},
                    {"joints", jointIndices},
                    {"skeleton", jointBase},
                    {"inverseBindMatrices", w.Matrices(inverseBind)}});
    w.Add("scenes", {{"nodes", {0}}});

    for (const SampledClip& clip : clips) {
        nlohmann::json samplers = nlohmann::json::array(), channels = nlohmann::json::array();
        // One time accessor serves all samplers of the clip, so the rotations of a joint and the
        // hips offsets need one key per time.
        const int input = w.Floats(clip.times, 1, "SCALAR");
        // A rotation channel is written for each joint, including those that don't move in this
        // clip; clip.rotations is indexed by joint.
        for (std::size_t j = 0; j < fig.joints.size(); ++j) {
            samplers.push_back({{"input", input},
                                {"output", w.Quats(clip.rotations[j])},
                                {"interpolation", "LINEAR"}});
            // The sampler just added is the last one, hence size() - 1.
            channels.push_back(
                {{"sampler", samplers.size() - 1},
                 {"target", {{"node", jointBase + static_cast<int>(j)}, {"path", "rotation"}}}});
        }
        std::vector<glm::vec3> hips;
        // An animated translation replaces the node's own instead of adding to it, so the rest
        // position is included in each key. A zero offset then leaves the hips where the bind pose
        // has them.
        for (const glm::vec3& o : clip.hipsOffset) hips.push_back(fig.joints[0].position + o);
        samplers.push_back(
            {{"input", input}, {"output", w.Vec3(hips)}, {"interpolation", "LINEAR"}});
        channels.push_back({{"sampler", samplers.size() - 1},
                            {"target", {{"node", jointBase}, {"path", "translation"}}}});
        w.Add("animations", {{"name", clip.name}, {"samplers", samplers}, {"channels", channels}});
    }
    w.Write(file);
}

void WriteMaterial(const std::filesystem::path& file, const char* shader, glm::vec4 c) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file);
    // The ordered variant writes keys in the order they are set here rather than alphabetically.
    nlohmann::ordered_json j;
    j["shader"] = shader;
    j["colors"]["_Color"] = {c.x, c.y, c.z, c.w};
    // The runner's muscle tint: which properties the skin shader blends over the base colour.
    if (std::string(shader) == "Skin") {
        // The tint percentage starts at 0 in the file; other shaders get neither the overlay nor
        // the float.
        j["overlay"] = {{"texture", "Texture2D_a69449f194cb46669f4485fa6e24eeda"},
                        {"percent", "_TintPercent"}};
        j["floats"]["_TintPercent"] = 0;
    }
    out << j.dump(2) << "\n";
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

// A tint picture: the regions of `groups` in a warm glow with soft edges, the rest clear.
void WriteTint(const std::filesystem::path& file, const std::vector<Region>& groups) {
    constexpr int kSize = 128;
    engine::Image img(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Samples at texel centres, so x = 64 gives u = 64.5 / 128, about 0.504.
            const float u = (x + 0.5f) / kSize, v = (y + 0.5f) / kSize;
            float a = 0;
            for (Region g : groups) {
                const glm::vec4 r = RegionRect(g);
                // The rectangle holds its smaller corner in x, y and its larger one in z, w,
                // borders included. Overlapping regions don't add up: alpha is either 0 or 255.
                if (u >= r.x && u <= r.z && v >= r.y && v <= r.w) a = 1;
            }
            std::uint8_t* p = img.Pixel(x, y);
            // The colour is written even where alpha is 0, so that texture filtering at a region's
            // border doesn't mix in another colour.
            p[0] = 255;
            p[1] = 96;
            p[2] = 64;
            p[3] = static_cast<std::uint8_t>(a * 255);
        }
    std::filesystem::create_directories(file.parent_path());
    engine::WritePng(file, img);
}

void WriteBlob(const std::filesystem::path& file) {
    constexpr int kSize = 64;
    engine::Image img(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Maps the picture to -1..1 on both axes, so d is 0 in the middle and reaches 1 at the
            // edge midpoints.
            const float dx = (x + 0.5f) / kSize * 2 - 1, dy = (y + 0.5f) / kSize * 2 - 1;
            const float d = std::sqrt(dx * dx + dy * dy);
            // The corners lie farther out than 1. Clamping makes them clear and keeps a negative
            // base out of pow, which would return NaN for the exponent 1.5.
            const float a = std::clamp(1.0f - d, 0.0f, 1.0f);
            std::uint8_t* p = img.Pixel(x, y);
            p[0] = p[1] = p[2] = 20;
            // The power makes the fade steeper near the middle and gentle at the rim. At d = 0.75,
            // a is 0.25 and alpha is 0.125 * 150, stored as 18.
            p[3] = static_cast<std::uint8_t>(std::pow(a, 1.5f) * 150);
        }
    std::filesystem::create_directories(file.parent_path());
    engine::WritePng(file, img);
}

}  // namespace
}  // namespace flexrun::tools

// Returns 2 for wrong arguments and 1 for an exception, with its message on stderr. Files finished
// before a failure stay on disk.
int main(int argc, char** argv) {
    using namespace flexrun::tools;
    if (argc != 2) {
        std::cerr << "usage: flexrun_make_models OUTPUT_DIR\n";
        return 2;
    }
    try {
        const std::filesystem::path out = argv[1];
        // RunnerA is the male figure of the roster ("Max"), RunnerB the female one ("Lena").
        const Look looks[] = {
            {"RunnerA", Physique::Male, {0.96f, 0.78f, 0.66f, 1}, {0.16f, 0.42f, 0.9f, 1},
             {0.2f, 0.13f, 0.09f, 1}},
            {"RunnerB", Physique::Female, {0.72f, 0.5f, 0.36f, 1}, {0.92f, 0.24f, 0.3f, 1},
             {0.08f, 0.07f, 0.08f, 1}},
        };
        for (const Look& look : looks) {
            const Figure fig = Figure::Build(look.physique);
            const auto clips = BuildClips(fig);
            const std::string base = std::string("Models/Runner/") + look.name;
            WriteFigure(fig, clips, look, out / (base + ".glb"));
            // Measures the same figure with all shapes at 0 and at 1. The printed factor is full
            // over thin, so 1.5 means half as wide again.
            const BodyWidths thin = MeasureBody(fig, 0), full = MeasureBody(fig, 1);
            std::cout << look.name << ": " << fig.triangleCount() << " triangles, "
                      << clips.size() << " clips; width at 0 / 100 (x):"
                      << " upper arm " << thin.upperArm << " / " << full.upperArm << " ("
                      << full.upperArm / thin.upperArm << "), chest " << thin.chest << " / "
                      << full.chest << " (" << full.chest / thin.chest << "), waist "
                      << thin.waist << " / " << full.waist << " (" << full.waist / thin.waist
                      << "), thigh " << thin.thigh << " / " << full.thigh << " ("
                      << full.thigh / thin.thigh << ")\n";
            WriteMaterial(out / (base + "_Skin.mat.json"), "Skin", look.skin);
            WriteMaterial(out / (base + "_Clothes.mat.json"), "Lit", look.clothes);
            WriteMaterial(out / (base + "_Dark.mat.json"), "Lit", look.dark);
        }
        // The tint pictures depend on the regions and not on a figure, so one set is written after
        // the loop for both runners.
        const std::filesystem::path tint = out / "Prefabs/Game/Gates/MuscleTint";
        WriteTint(tint / "Arm.png", {Region::Arm});
        WriteTint(tint / "Chest.png", {Region::Chest});
        WriteTint(tint / "Abs.png", {Region::Abs});
        WriteTint(tint / "Leg.png", {Region::Leg});
        WriteTint(tint / "All.png", {Region::Arm, Region::Chest, Region::Abs, Region::Leg});
        WriteBlob(out / "Models/Shadow/Blob.png");
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "flexrun_make_models: " << e.what() << "\n";
        return 1;
    }
}
