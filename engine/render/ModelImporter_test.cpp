/*
 * Checks a generated character model and the material loader against real files. The first three
 * tests load the same model through Runner(), skip when it is absent, and look in turn at its
 * structure, at how its blend shapes match the tint textures, and at skinning through its bones.
 * The material tests share a fixture that points Assets at a fresh temporary folder, writes small
 * JSON files there and loads them back.
 */
#include "engine/render/ModelImporter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/Assets.h"
#include "engine/loop/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {

// The generated runner figure; skipped when the build's assets have not been generated.
std::shared_ptr<ModelData> Runner() {
    return Assets::Load<ModelData>("Models/Runner/RunnerA");
}

// Shape, submesh, bone and material counts are exact, while the triangle count only has to lie
// strictly between 2500 and 4000. Names are looked up by index, where a negative result means the
// name is absent.
TEST(ModelImporter, RunnerFigureHasItsShapesSkeletonClipsAndBudget) {
    World world;
    auto model = Runner();
    if (!model) GTEST_SKIP() << "Models/Runner/RunnerA not generated (build flexrun_assets)";
    GameObject* root = ModelImporter::Instantiate(model, nullptr);
    auto* skin = root->GetComponentInChildren<SkinnedMeshRenderer>();
    ASSERT_NE(skin, nullptr);
    const Mesh& mesh = *skin->sharedMesh;
    EXPECT_EQ(mesh.blendShapeCount(), 4);
    for (const char* name : {"Arm", "Chest", "Abs", "Leg"})
        EXPECT_GE(mesh.GetBlendShapeIndex(name), 0) << name;
    EXPECT_EQ(mesh.subMeshCount(), 3);
    EXPECT_GT(mesh.triangleCount(), 2500u);
    EXPECT_LT(mesh.triangleCount(), 4000u);
    EXPECT_EQ(skin->bones.size(), 17u);
    EXPECT_EQ(skin->sharedMaterials.size(), 3u);
    for (const char* clip : {"Idle", "Run", "Dance", "Hurt", "Cheer1", "Cheer2", "Curl",
                             "BenchPress", "Squat", "Crunch"})
        EXPECT_GE(model->FindAnimation(clip), 0) << clip;
}

TEST(ModelImporter, EachMuscleShapeMovesOnlySkinInItsOwnTextureRegion) {
    World world;
    auto model = Runner();
    if (!model) GTEST_SKIP() << "Models/Runner/RunnerA not generated (build flexrun_assets)";
    auto mesh = ModelImporter::GetMesh(model, 0, 0);
    // Tint textures light a region; a shape's skin vertices must lie in that region only.
    const std::pair<const char*, const char*> groups[] = {
        {"Arm", "Arm"}, {"Chest", "Chest"}, {"Abs", "Abs"}, {"Leg", "Leg"}};
    auto tint = [](const char* group) {
        return Assets::Load<Texture2D>(std::string("Prefabs/Game/Gates/MuscleTint/") + group);
    };
    const auto& skinTris = mesh->GetTriangles(0);
    std::vector<bool> isSkin(mesh->vertexCount(), false);
    // Submesh 0 is taken as the skin. Its index list marks the vertices it uses, so a vertex that
    // only other submeshes use is ignored even when the shape moves it.
    for (std::uint32_t i : skinTris) isSkin[i] = true;
    for (const auto& [shape, group] : groups) {
        auto tex = tint(group);
        ASSERT_NE(tex, nullptr) << group;
        const BlendShape& bs = mesh->GetBlendShape(mesh->GetBlendShapeIndex(shape));
        int moved = 0, outside = 0;
        for (std::size_t v = 0; v < mesh->vertexCount(); ++v) {
            // Deltas shorter than 0.001 count as unmoved, so numerical noise is not reported as
            // skin outside the region.
            if (!isSkin[v] || glm::length(bs.deltaVertices[v]) < 1e-3f) continue;
            ++moved;
            const glm::vec2 uv = mesh->uv()[v];
            // A uv of exactly 1 would land one pixel past the edge: with a width of 256, 1.0 * 256
            // = 256, which min brings back to 255.
            const int x = std::min(static_cast<int>(uv.x * tex->width()), tex->width() - 1);
            const int y = std::min(static_cast<int>(uv.y * tex->height()), tex->height() - 1);
            if (tex->GetPixel(x, y).a < 0.5f) ++outside;
        }
        // Without this lower bound, a shape that moves no skin would pass the next check with
        // nothing tested.
        EXPECT_GT(moved, 20) << shape;
        EXPECT_EQ(outside, 0) << shape;
    }
    EXPECT_EQ(tint("All")->GetPixel(1, 1).a, 1.0f);
    EXPECT_EQ(Assets::Load<Texture2D>("Prefabs/Game/Gates/MuscleTint/None"), nullptr);
}

TEST(ModelImporter, TurningAnArmBoneMovesTheHandButNotTheFeet) {
    World world;
    auto model = Runner();
    if (!model) GTEST_SKIP() << "Models/Runner/RunnerA not generated (build flexrun_assets)";
    GameObject* go = GameObject::Create("Runner");
    auto* skin = go->AddComponent<SkinnedMeshRenderer>();
    skin->model = model;
    // The model is assigned after the component has been added, so Awake is called by hand once it
    // is set. The bone count then shows that the skeleton was built from it.
    skin->Awake();
    ASSERT_EQ(skin->bones.size(), 17u);
    std::vector<glm::vec3> rest, posed, n;
    skin->BakeMesh(rest, n);
    // The rest pose reproduces the mesh.
    for (std::size_t i = 0; i < rest.size(); i += 97)
        EXPECT_NEAR(glm::length(rest[i] - skin->sharedMesh->vertices()[i]), 0.0f, 1e-4f);
    GameObject* arm = go->transform().Find("Hips/Spine/Chest/UpperArm.R")
                          ? &go->transform().Find("Hips/Spine/Chest/UpperArm.R")->gameObject()
                          : nullptr;
    ASSERT_NE(arm, nullptr);
    arm->transform().SetLocalEulerAngles({0, 0, 90});
    skin->BakeMesh(posed, n);
    float handMove = 0, footMove = 0;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const float d = glm::length(posed[i] - rest[i]);
        // The hand is picked by its place in the rest pose, since its height and x change once the
        // arm has turned.
        if (rest[i].y < 1.0f && rest[i].y > 0.85f && rest[i].x > 0.25f)
            handMove = std::max(handMove, d);
        if (rest[i].y < 0.15f) footMove = std::max(footMove, d);
    }
    // The maximum starts at 0, so this also fails if no vertex fell into the hand's range.
    EXPECT_GT(handMove, 0.3f);
    EXPECT_LT(footMove, 1e-4f);
}

class MaterialAssetTest : public ::testing::Test {
protected:
    // Leftovers of an earlier run are removed first, so each test sees only the files it writes.
    // The temporary folder becomes the sole asset root, which makes "M/Tex" name the small picture
    // written here.
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / "flexrun_material_test";
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "M");
        Assets::SetRoots({dir});
        Image img(2, 2);
        WritePng(dir / "M/Tex.png", img);
    }
    void Write(const char* name, const std::string& text) {
        std::ofstream(dir / "M" / name) << text;
    }
    // Gives the message of the AssetError that loading raises, or an empty string when loading
    // succeeds. Searching an empty string for the expected text finds nothing, so a file that is
    // wrongly accepted fails the test too.
    std::string Error(const char* path) {
        try {
            Assets::Load<Material>(path);
        } catch (const AssetError& e) {
            return e.what();
        }
        return "";
    }
    World world;
    std::filesystem::path dir;
};

TEST_F(MaterialAssetTest, ReadsShaderColoursFloatsAndTextures) {
    Write("Skin.mat.json", R"({"shader": "Skin", "colors": {"_Color": [1, 0.5, 0.25]},
        "floats": {"_TintPercent": 0.3}, "textures": {"_MainTex": "M/Tex"},
        "overlay": {"texture": "_TintTex", "percent": "_TintPercent"}})");
    auto m = Assets::Load<Material>("M/Skin");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->shader, "Skin");
    // The file gives three channels, and the fourth comes out as 1 because the loader starts alpha
    // there.
    EXPECT_EQ(m->color(), Color(1, 0.5f, 0.25f, 1));
    EXPECT_FLOAT_EQ(m->GetFloat("_TintPercent"), 0.3f);
    EXPECT_NE(m->mainTexture(), nullptr);
    ASSERT_TRUE(m->overlay);
    EXPECT_EQ(m->overlay->texture, Material::PropertyToId("_TintTex"));
    EXPECT_EQ(m->overlay->percent, Material::PropertyToId("_TintPercent"));
}

// Each file breaks one rule: A does not parse, B has a key the loader does not know, C names a
// texture that does not exist, D has a colour of two channels, and E has an overlay without its
// "percent".
TEST_F(MaterialAssetTest, MalformedFilesFailNamingTheFileAndTheEntry) {
    Write("A.mat.json", "{ not json");
    Write("B.mat.json", R"({"shade": "Lit"})");
    Write("C.mat.json", R"({"textures": {"_MainTex": "M/Missing"}})");
    Write("D.mat.json", R"({"colors": {"_Color": [1, 2]}})");
    Write("E.mat.json", R"({"shader": "Skin", "overlay": {"texture": "_TintTex"}})");
    EXPECT_NE(Error("M/A").find("A.mat.json"), std::string::npos);
    EXPECT_NE(Error("M/B").find("unknown key \"shade\""), std::string::npos);
    EXPECT_NE(Error("M/C").find("M/Missing"), std::string::npos);
    EXPECT_NE(Error("M/D").find("_Color"), std::string::npos);
    EXPECT_NE(Error("M/E").find("\"overlay\" needs"), std::string::npos);
}

}  // namespace
}  // namespace engine
