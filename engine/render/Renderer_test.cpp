#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

#include "engine/loop/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {

TEST(Renderer, MaterialInstancesLeaveTheSharedMaterialAlone) {
    World world;
    auto shared = std::make_shared<Material>("Skin");
    shared->SetColor(Color::red());
    MeshRenderer* a = GameObject::Create("A")->AddComponent<MeshRenderer>();
    MeshRenderer* b = GameObject::Create("B")->AddComponent<MeshRenderer>();
    a->sharedMaterials = {shared, shared};
    b->sharedMaterials = {shared};
    a->material().SetColor(Color::blue());
    EXPECT_EQ(shared->color(), Color::red());
    EXPECT_EQ(b->sharedMaterial()->color(), Color::red());
    EXPECT_EQ(a->material().color(), Color::blue());
    EXPECT_EQ(a->material().shader, "Skin");
    // The same instance on every call; materials() instances the rest once.
    EXPECT_EQ(&a->material(), &a->material());
    const auto& all = a->materials();
    EXPECT_EQ(all[0]->color(), Color::blue());
    EXPECT_NE(all[1], shared);
    EXPECT_EQ(a->materials()[1], all[1]);
}

TEST(Renderer, MaterialPropertiesDefaultAndOverwrite) {
    Material m;
    EXPECT_EQ(m.GetColor("_Missing"), Color::white());
    EXPECT_EQ(m.GetFloat(Material::kTintPercent), 0.0f);
    EXPECT_FALSE(m.HasProperty(Material::kTintTexture));
    m.SetFloat(Material::kTintPercent, 0.6f);
    m.SetFloat(Material::kTintPercent, 0.2f);
    auto tex = std::make_shared<Texture2D>(2, 2);
    m.SetTexture(Material::kTintTexture, tex);
    EXPECT_FLOAT_EQ(m.GetFloat("_TintPercent"), 0.2f);
    EXPECT_EQ(m.GetTexture("Texture2D_a69449f194cb46669f4485fa6e24eeda"), tex);
    EXPECT_FALSE(m.transparent());
    EXPECT_TRUE(Material("Transparent").transparent());
}

TEST(Renderer, BlendShapeWeightsDeformTheBakedMeshAndIgnoreUnknownIndices) {
    World world;
    auto mesh = Primitives::Quad(2.0f);
    std::vector<glm::vec3> up(mesh->vertexCount(), glm::vec3(0, 1, 0));
    mesh->AddBlendShape({"Up", up, {}});
    auto* skin = GameObject::Create("Skin")->AddComponent<SkinnedMeshRenderer>();
    skin->sharedMesh = mesh;
    skin->SetBlendShapeWeight(0, 50.0f);
    skin->SetBlendShapeWeight(7, 100.0f);  // no such shape
    skin->SetBlendShapeWeight(-1, 100.0f);
    EXPECT_EQ(skin->GetBlendShapeWeight(7), 0.0f);
    std::vector<glm::vec3> pos, nrm;
    skin->BakeMesh(pos, nrm);
    ASSERT_EQ(pos.size(), mesh->vertexCount());
    for (std::size_t i = 0; i < pos.size(); ++i)
        EXPECT_FLOAT_EQ(pos[i].y, mesh->vertices()[i].y + 0.5f);
}

TEST(Renderer, SkinningFollowsTheBones) {
    World world;
    auto mesh = Primitives::Quad(1.0f);
    mesh->SetBoneWeights(
        std::vector<BoneWeight>(mesh->vertexCount(), BoneWeight{{0, 0, 0, 0}, {1, 0, 0, 0}}));
    mesh->SetBindposes({glm::mat4(1.0f)});
    GameObject* root = GameObject::Create("Figure");
    GameObject* bone = GameObject::Create("Bone", root);
    auto* skin = root->AddComponent<SkinnedMeshRenderer>();
    skin->sharedMesh = mesh;
    skin->bones = {Ref<GameObject>(bone)};
    bone->transform().SetLocalPosition({0, 2, 0});
    root->transform().SetPosition({5, 0, 0});  // the object's own move is not part of the bake
    std::vector<glm::vec3> pos, nrm;
    skin->BakeMesh(pos, nrm);
    for (std::size_t i = 0; i < pos.size(); ++i)
        EXPECT_NEAR(pos[i].y, mesh->vertices()[i].y + 2.0f, 1e-5f);
}

TEST(Renderer, CameraPutsPlusXOnTheRightAndUpOnTop) {
    World world;
    auto* cam = GameObject::Create("Cam")->AddComponent<Camera>();
    cam->transform().SetPosition({0, 0, -10});
    const glm::vec3 right = cam->WorldToScreenPoint({1, 0, 0});
    const glm::vec3 up = cam->WorldToScreenPoint({0, 1, 0});
    const glm::vec3 centre = cam->WorldToScreenPoint({0, 0, 0});
    EXPECT_GT(right.x, centre.x);
    EXPECT_GT(up.y, centre.y);
    EXPECT_NEAR(centre.x, 270.0f, 1e-3f);
    EXPECT_NEAR(centre.z, 10.0f, 1e-4f);
    const glm::vec3 back = cam->ScreenToWorldPoint(right);
    EXPECT_NEAR(back.x, 1.0f, 1e-3f);
    EXPECT_NEAR(back.z, 0.0f, 1e-3f);
    EXPECT_EQ(Camera::main(), cam);
}

TEST(Renderer, NullRendererReadBackHasTheTargetsSizeAndClearColour) {
    World world;
    auto* cam = GameObject::Create("PhotoCam")->AddComponent<Camera>();
    cam->targetTexture = std::make_shared<RenderTexture>(8, 6);
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color::green();
    RenderTexture::SetActive(cam->targetTexture.get());
    cam->Render();
    Texture2D tex(8, 6, TextureFormat::RGB24);
    tex.ReadPixels({0, 0, 8, 6}, 0, 0);
    tex.Apply();
    RenderTexture::SetActive(nullptr);
    EXPECT_EQ(tex.GetPixel(7, 5), Color::green());
    // A source rectangle past the target's edge copies only what exists.
    Texture2D part(4, 4);
    part.ReadPixels({6, 4, 10, 10}, 1, 1);
    EXPECT_EQ(part.GetPixel(0, 0), Color::clear());
    EXPECT_EQ(part.GetPixel(1, 1), Color::black());  // the screen reads black
    EXPECT_FALSE(Graphics::Current().backend->drawsPixels());
}

}  // namespace
}  // namespace engine
