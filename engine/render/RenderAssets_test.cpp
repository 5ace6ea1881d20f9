/*
 * Loads render assets and templates from files the tests write themselves and checks what arrives
 * in the components. The first test goes the whole way from a prefab file, through the component
 * readers and asset loaders, to an instantiated object; the second looks at how an unknown shader
 * name is reported. Both make a temporary folder an asset root before loading anything.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/Assets.h"
#include "engine/assets/Prefab.h"
#include "engine/loop/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {

// A template in a fixture folder that uses the generated runner and authors a camera with a
// render target, as the game's templates do.
TEST(RenderAssets, TemplatesAuthorFiguresCamerasTargetsAndText) {
    World world;
    // The file is looked for on disk because the asset roots are set only further down.
    if (!std::filesystem::exists(std::filesystem::path(FLEXRUN_BUILD_ASSETS_DIR) /
                                 "Models/Runner/RunnerA.glb"))
        GTEST_SKIP() << "Models/Runner/RunnerA not generated (build flexrun_assets)";
    const auto dir = std::filesystem::temp_directory_path() / "flexrun_render_assets_test";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "T");
    std::ofstream(dir / "T/Photo.rendertexture.json") << R"({"width": 320, "height": 200})";
    // A width of 0 is below the smallest allowed size of 1, so this file must be refused when it
    // is loaded at the end.
    std::ofstream(dir / "T/Bad.rendertexture.json") << R"({"width": 0})";
    std::ofstream(dir / "T/Figure.prefab.json") << R"({
        "name": "Figure",
        "components": [{"type": "SkinnedMeshRenderer", "model": "Models/Runner/RunnerA",
                        "materials": ["Models/Runner/RunnerA_Skin"]}],
        "children": [
            {"name": "Cam", "components": [{"type": "Camera", "clearFlags": "SolidColor",
                                            "fieldOfView": 40, "targetTexture": "T/Photo"}]},
            {"name": "Label", "components": [{"type": "TextMesh", "text": "+10",
                                              "anchor": "LowerCenter", "fontSize": 90}]}
        ]})";
    // Two roots are needed: the prefab and the render targets lie in the fixture folder, while the
    // model and its material come from the build's assets.
    Assets::SetRoots({dir, FLEXRUN_BUILD_ASSETS_DIR});
    auto prefab = Assets::Load<Prefab>("T/Figure");
    ASSERT_NE(prefab, nullptr);
    GameObject* copy = Instantiate(*prefab);
    auto* skin = copy->GetComponent<SkinnedMeshRenderer>();
    ASSERT_NE(skin, nullptr);
    // The prefab names only a model, so a mesh and bones here show that the renderer was set up
    // from it during instantiation.
    ASSERT_NE(skin->sharedMesh, nullptr);
    EXPECT_EQ(skin->bones.size(), 17u);
    // The material is named by its path in the template. Finding its shader shows that the path
    // was turned into a loaded material.
    EXPECT_EQ(skin->sharedMaterials.at(0)->shader, "Skin");
    auto* cam = copy->GetComponentInChildren<Camera>();
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->clearFlags, CameraClearFlags::SolidColor);
    ASSERT_NE(cam->targetTexture, nullptr);
    EXPECT_EQ(cam->targetTexture->width(), 320);
    auto* text = copy->GetComponentInChildren<TextMesh>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->anchor, TextAnchor::LowerCenter);
    EXPECT_THROW(Assets::Load<RenderTexture>("T/Bad"), AssetError);
}

// A material naming a shader the renderer does not have would silently draw as "Lit".
TEST(RenderAssets, MaterialWithAnUnknownShaderIsAnErrorNamingIt) {
    World world;
    const auto dir = std::filesystem::temp_directory_path() / "flexrun_render_assets_shader";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "M");
    std::ofstream(dir / "M/Typo.mat.json") << R"({"shader": "Lti"})";
    std::ofstream(dir / "M/Fine.mat.json") << R"({"shader": "Unlit"})";
    Assets::SetRoots({dir});
    // A valid material from the same folder loads first, so the failure below comes from the
    // shader's name and not from the folder or the roots.
    EXPECT_EQ(Assets::Load<Material>("M/Fine")->shader, "Unlit");
    try {
        Assets::Load<Material>("M/Typo");
        // Reached only when loading raised nothing. Without it the test would pass with no check
        // made.
        ADD_FAILURE() << "no error";
    } catch (const AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("Typo.mat.json"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("\"Lti\""), std::string::npos) << e.what();
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine
