/*
 * Checks Assets::Load<ModelData> end to end, with real files in a temporary folder. One test
 * writes a fixture model and compares the loaded nodes, mesh, skin and animations with known
 * values, once per file format. The other writes damaged models beside a few good ones and expects
 * an AssetError that names the file. Both create a World and then point Assets::SetRoots at their
 * own folder, so the paths given to Load are relative to it and carry no extension. The last steps
 * depend on order, as they replace a file whose load has already failed.
 */
#include "engine/assets/ModelData.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "engine/assets/Assets.h"
#include "engine/assets/testdata/GltfFixture.h"
#include "engine/loop/World.h"

namespace engine {
namespace {

// The World is a member, so it exists before the constructor body sets the roots and is still
// alive while the destructor removes the folder.
struct ModelDataTest : ::testing::TestWithParam<const char*> {
    World world;
    std::filesystem::path dir;
    ModelDataTest() {
        // A random suffix keeps test processes running side by side, or a folder left by an
        // aborted run, from mixing their files.
        std::random_device rd;
        dir = std::filesystem::temp_directory_path() / ("flexrun-model-" + std::to_string(rd()));
        std::filesystem::create_directories(dir / "Models");
        Assets::SetRoots({dir});
    }
    ~ModelDataTest() override { std::filesystem::remove_all(dir); }
};

TEST_P(ModelDataTest, ReadsMeshesBlendShapesSkinsAndAnimations) {
    // The parameter is the extension, so this writes Runner.glb or Runner.gltf, while the Load
    // below uses the same bare path for both.
    ASSERT_TRUE(testing::WriteTestModel(dir / "Models" / (std::string("Runner") + GetParam())));
    auto model = Assets::Load<ModelData>("Models/Runner");
    ASSERT_NE(model, nullptr);

    ASSERT_EQ(model->nodes.size(), 4u);
    // Nodes are looked up by name, so the checks hold whatever order the loader stores them in.
    const int hips = model->FindNode("Hips"), arm = model->FindNode("Arm");
    EXPECT_EQ(model->nodes[arm].parent, hips);
    EXPECT_EQ(model->nodes[hips].parent, model->FindNode("Root"));
    EXPECT_EQ(model->nodes[hips].translation, glm::vec3(0, 1, 0));
    EXPECT_EQ(model->roots, std::vector<int>{model->FindNode("Root")});

    ASSERT_EQ(model->meshes.size(), 1u);
    const ModelData::Mesh& mesh = model->meshes[0];
    EXPECT_EQ(mesh.positions, (std::vector<glm::vec3>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    EXPECT_EQ(mesh.normals.size(), 3u);
    EXPECT_EQ(mesh.uvs[1], glm::vec2(1, 0));
    EXPECT_EQ(mesh.indices, (std::vector<std::uint32_t>{0, 1, 2}));
    ASSERT_EQ(mesh.subMeshes.size(), 1u);
    EXPECT_EQ(mesh.subMeshes[0].indexCount, 3u);
    // In glTF these numbers index the skin's joint list, not the nodes: the 1 here means
    // skins[0].joints[1], which is the arm.
    EXPECT_EQ(mesh.joints[1], glm::u16vec4(1, 0, 0, 0));
    EXPECT_EQ(mesh.weights[2], glm::vec4(0.5f, 0.5f, 0, 0));
    ASSERT_EQ(mesh.blendShapes.size(), 2u);
    EXPECT_EQ(mesh.blendShapes[0].name, "Bulk");
    EXPECT_EQ(mesh.blendShapes[1].name, "Thin");
    EXPECT_EQ(mesh.blendShapes[1].positionDeltas[2], glm::vec3(0, 0, -1));
    EXPECT_EQ(mesh.blendShapes[0].normalDeltas.size(), 3u);

    ASSERT_EQ(model->skins.size(), 1u);
    EXPECT_EQ(model->skins[0].joints, (std::vector<int>{hips, arm}));
    // glm indexes matrices by column. [1] is the matrix of the second joint, the arm, and [3] is
    // its fourth column, which holds the translation.
    EXPECT_EQ(model->skins[0].inverseBindMatrices[1][3], glm::vec4(-0.5f, -1, 0, 1));

    ASSERT_EQ(model->animations.size(), 4u);
    const auto& idle = model->animations[model->FindAnimation("idle")];
    EXPECT_FLOAT_EQ(idle.duration, 1.0f);
    ASSERT_EQ(idle.channels.size(), 1u);
    EXPECT_EQ(idle.channels[0].node, arm);
    EXPECT_EQ(idle.channels[0].property, ModelData::Channel::Property::Rotation);
    // A quaternion's w is the cosine of half the angle, so 0.7071 is a turn of 90 degrees. It is
    // compared with a tolerance because of float rounding.
    EXPECT_NEAR(idle.channels[0].values[1].w, 0.70710678f, 1e-6f);
    EXPECT_EQ(model->animations[model->FindAnimation("pose")].channels[0].interpolation,
              ModelData::Channel::Interpolation::Step);
}

INSTANTIATE_TEST_SUITE_P(Formats, ModelDataTest, ::testing::Values(".glb", ".gltf"));

TEST(ModelDataErrors, DamagedFilesFailNamingTheFile) {
    World world;
    std::random_device rd;
    const auto dir =
        std::filesystem::temp_directory_path() / ("flexrun-model-" + std::to_string(rd()));
    std::filesystem::create_directories(dir / "Models");
    Assets::SetRoots({dir});
    // The temporary stream closes at the end of the statement, so the bytes are on disk before a
    // Load looks for them.
    std::ofstream(dir / "Models" / "Junk.glb") << "this is not a model";

    // An index past the vertices.
    testing::GltfBuilder b;
    tinygltf::Mesh mesh;
    tinygltf::Primitive p;
    p.attributes["POSITION"] = b.Floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, TINYGLTF_TYPE_VEC3, 3);
    // Three vertices allow indices 0 to 2, so 7 is the one bad value in an otherwise valid mesh.
    p.indices = b.Accessor(std::vector<std::uint16_t>{0, 1, 7},
                           TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_SCALAR, 3);
    mesh.name = "Broken";
    mesh.primitives.push_back(p);
    b.model.meshes.push_back(mesh);
    ASSERT_TRUE(b.Write(dir / "Models" / "BadIndex.gltf"));

    // Indices stored signed: -1 is no index, whatever a cast to unsigned would make of it.
    testing::GltfBuilder sb;
    tinygltf::Primitive sp;
    sp.attributes["POSITION"] = sb.Floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, TINYGLTF_TYPE_VEC3, 3);
    sp.indices = sb.Accessor(std::vector<std::int16_t>{0, 1, -1}, TINYGLTF_COMPONENT_TYPE_SHORT,
                             TINYGLTF_TYPE_SCALAR, 3);
    tinygltf::Mesh signedMesh;
    signedMesh.name = "Signed";
    signedMesh.primitives.push_back(sp);
    sb.model.meshes.push_back(signedMesh);
    ASSERT_TRUE(sb.Write(dir / "Models" / "SignedIndex.gltf"));
    EXPECT_THROW(
        {
            try {
                Assets::Load<ModelData>("Models/SignedIndex");
            } catch (const AssetError& e) {
                // The text matters as much as the type: cast to unsigned, -1 would become 65535 or
                // more and could fail as out of range, also with an AssetError. Rethrowing lets
                // EXPECT_THROW see the exception.
                EXPECT_THAT(e.what(), ::testing::HasSubstr("expected unsigned integers"));
                throw;
            }
        },
        AssetError);

    // A buffer outside the model's folder is not read, even when the file exists.
    std::ofstream(dir / "secret.bin") << std::string(36, '\0');
    std::ofstream(dir / "Models" / "Outside.gltf")
        << R"({"asset": {"version": "2.0"}, "buffers": [{"uri": "../secret.bin", "byteLength": 36}]})";

    // The counterpart of Outside.gltf: same size and content, but next to the model. That it loads
    // shows that the location makes the other fail, not the lack of meshes.
    std::ofstream(dir / "Models" / "inside.bin") << std::string(36, '\0');
    std::ofstream(dir / "Models" / "Inside.gltf")
        << R"({"asset": {"version": "2.0"}, "buffers": [{"uri": "inside.bin", "byteLength": 36}]})";
    EXPECT_NE(Assets::Load<ModelData>("Models/Inside"), nullptr);

    // Declared counts far beyond the buffer, with and without a buffer view: they must fail
    // before anything is sized from them.
    for (const char* name : {"HugeCount", "HugeZeros"}) {
        testing::GltfBuilder h;
        tinygltf::Mesh m;
        tinygltf::Primitive prim;
        prim.attributes["POSITION"] = h.Floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, TINYGLTF_TYPE_VEC3, 3);
        tinygltf::Accessor& a = h.model.accessors[prim.attributes["POSITION"]];
        // At 12 bytes per position this count would ask for 24 GB, while the buffer holds three
        // positions.
        a.count = 2'000'000'000;
        // In tinygltf -1 means no buffer view, and glTF then defines the values as zeros, so there
        // is no view length to compare the count with.
        if (std::string(name) == "HugeZeros") a.bufferView = -1;
        m.name = name;
        m.primitives.push_back(prim);
        h.model.meshes.push_back(m);
        ASSERT_TRUE(h.Write(dir / "Models" / (std::string(name) + ".gltf")));
    }

    for (const char* path :
         {"Models/Junk", "Models/BadIndex", "Models/Outside", "Models/HugeCount", "Models/HugeZeros"}) {
        SCOPED_TRACE(path);
        try {
            Assets::Load<ModelData>(path);
            ADD_FAILURE() << "no error";
        } catch (const AssetError& e) {
            // substr(7) drops "Models/", so for "Models/Junk" the message must contain "Junk".
            EXPECT_THAT(e.what(), ::testing::HasSubstr(std::string(path).substr(7)));
        }
    }
    // A file that doesn't exist is not an error: the result is null, unlike for a damaged one.
    EXPECT_EQ(Assets::Load<ModelData>("Models/Nothing"), nullptr);

    // A failed load is remembered: the file is not read again (here it has been repaired), the
    // same error comes back until the cache is cleared.
    ASSERT_TRUE(testing::WriteTestModel(dir / "Models" / "Junk.glb"));
    EXPECT_THROW(Assets::Load<ModelData>("Models/Junk"), AssetError);
    Assets::ClearCache();
    EXPECT_NE(Assets::Load<ModelData>("Models/Junk"), nullptr);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine
