/*
 * Exercises materials, mesh deformation, cameras, enabled lists, the render scale and pixel
 * read-back without a GPU. Tests that need scene objects declare a World first and build the
 * objects in it; the material property and scale tests work on plain values. Expected numbers
 * follow from the default 540 x 960 screen, the scale's steps and window, and small meshes whose
 * vertices move by known amounts.
 */
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

#include "engine/loop/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderScale.h"
#include "engine/scene/EnabledList.h"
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
    // One material in two slots shows that copying works per slot: material() replaces the first
    // and leaves the second shared until materials() is called.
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
    // Reading a property that was never set gives a default, white for a colour and 0 for a
    // number, and does not fail.
    EXPECT_EQ(m.GetColor("_Missing"), Color::white());
    EXPECT_EQ(m.GetFloat("_Glow"), 0.0f);
    EXPECT_FALSE(m.HasProperty("_GlowTex"));
    m.SetFloat("_Glow", 0.6f);
    m.SetFloat("_Glow", 0.2f);
    auto tex = std::make_shared<Texture2D>(2, 2);
    m.SetTexture("_GlowTex", tex);
    EXPECT_FLOAT_EQ(m.GetFloat(Material::PropertyToId("_Glow")), 0.2f);
    EXPECT_EQ(m.GetTexture("_GlowTex"), tex);
    EXPECT_FALSE(m.transparent());
    EXPECT_TRUE(Material("Transparent").transparent());
}

TEST(Renderer, BlendShapeWeightsDeformTheBakedMeshAndIgnoreUnknownIndices) {
    World world;
    auto mesh = Primitives::Quad(2.0f);
    std::vector<glm::vec3> up(mesh->vertexCount(), glm::vec3(0, 1, 0));
    // The shape lifts every vertex by 1 and carries no normal deltas, which the bake accepts and
    // skips.
    mesh->AddBlendShape({"Up", up, {}});
    auto* skin = GameObject::Create("Skin")->AddComponent<SkinnedMeshRenderer>();
    skin->sharedMesh = mesh;
    // Weights are percentages: 50 moves each vertex by half its delta, hence the 0.5 expected
    // below.
    skin->SetBlendShapeWeight(0, 50.0f);
    skin->SetBlendShapeWeight(7, 100.0f);  // no such shape
    skin->SetBlendShapeWeight(-1, 100.0f);
    // The write to index 7 was dropped, so reading it back gives the value of an unset weight.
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
    // Every vertex follows bone 0 with full weight, so the whole quad must move exactly as that
    // bone does.
    mesh->SetBoneWeights(
        std::vector<BoneWeight>(mesh->vertexCount(), BoneWeight{{0, 0, 0, 0}, {1, 0, 0, 0}}));
    // An identity bindpose means the bone's rest position is the mesh origin, so any offset of the
    // bone shows up directly in the vertices.
    mesh->SetBindposes({glm::mat4(1.0f)});
    GameObject* root = GameObject::Create("Figure");
    GameObject* bone = GameObject::Create("Bone", root);
    auto* skin = root->AddComponent<SkinnedMeshRenderer>();
    skin->sharedMesh = mesh;
    skin->bones = {Ref<GameObject>(bone)};
    // The bone ends up at world (5, 2, 0) under a root at (5, 0, 0). Multiplying by the root's
    // inverse leaves (0, 2, 0), the offset the bake must add.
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
    // The camera looks straight at the origin, which lands in the middle of the default 540-pixel
    // width; z holds the distance from the camera, here 10.
    EXPECT_NEAR(centre.x, 270.0f, 1e-3f);
    EXPECT_NEAR(centre.z, 10.0f, 1e-4f);
    // The point's z is passed back as the depth, without which a screen position would match a
    // whole line of world points.
    const glm::vec3 back = cam->ScreenToWorldPoint(right);
    EXPECT_NEAR(back.x, 1.0f, 1e-3f);
    EXPECT_NEAR(back.z, 0.0f, 1e-3f);
    // The camera carries no tag here, so it is found as the first enabled one.
    EXPECT_EQ(Camera::main(), cam);
}

TEST(Renderer, EnabledListsFollowEnablingActivationAndDestruction) {
    World world;
    // This is a reference to the live list, so later checks see each change without fetching it
    // again.
    const auto& renderers = EnabledList<Renderer>::Current().items();
    GameObject* a = GameObject::Create("A");
    auto* ra = a->AddComponent<MeshRenderer>();
    GameObject* b = GameObject::Create("B");
    auto* rb = b->AddComponent<MeshRenderer>();
    EXPECT_EQ(renderers, (std::vector<Renderer*>{ra, rb}));
    ra->SetEnabled(false);
    EXPECT_EQ(renderers, (std::vector<Renderer*>{rb}));
    ra->SetEnabled(true);  // back at the end: lists keep the enabling order
    EXPECT_EQ(renderers, (std::vector<Renderer*>{rb, ra}));
    b->SetActive(false);
    EXPECT_EQ(renderers, (std::vector<Renderer*>{ra}));
    // Reactivating appends b's renderer after a's, so both are listed when a is destroyed.
    b->SetActive(true);
    Destroy(a);
    EXPECT_EQ(renderers.size(), 2u);  // destruction waits for the end of the frame
    world.Step(0.02f);
    EXPECT_EQ(renderers, (std::vector<Renderer*>{rb}));
    // A detached object is not part of the running scene, so its light must stay off the list even
    // though the component itself is enabled.
    std::unique_ptr<GameObject> detached = GameObject::CreateDetached("Template");
    detached->AddComponent<Light>();
    EXPECT_TRUE(EnabledList<Light>::Current().items().empty());
}

TEST(Renderer, MainCameraIsTheTaggedOneElseTheFirstEnabledAndFollowsChanges) {
    World world;
    EXPECT_EQ(Camera::main(), nullptr);
    auto* first = GameObject::Create("First")->AddComponent<Camera>();
    GameObject* other = GameObject::Create("Other");
    auto* second = other->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), first);
    second->gameObject().tag = "MainCamera";
    first->SetEnabled(false);
    // With the first camera disabled, the second is the only candidate, tagged or not; the tag
    // decides only after the first is enabled again.
    EXPECT_EQ(Camera::main(), second);
    first->SetEnabled(true);
    EXPECT_EQ(Camera::main(), second);  // tagged beats first
    // Enabling the first camera again put it behind the second, so the second stays the main
    // camera even without its tag.
    second->gameObject().tag = "Untagged";
    EXPECT_EQ(Camera::main(), second);  // untagged now: the first enabled of the two
    // Immediate destruction takes the camera off the list at once, so no world step is needed
    // before the next check.
    DestroyImmediate(other);
    EXPECT_EQ(Camera::main(), first);
}

TEST(Renderer, MaterialPropertyIdsAreStableAndReachTheSameValuesAsNames) {
    const PropertyId glow = Material::PropertyToId("_Glow");
    EXPECT_EQ(Material::PropertyToId("_Glow"), glow);
    EXPECT_EQ(Material::PropertyName(glow), "_Glow");
    EXPECT_EQ(Material::PropertyToId("_Color"), Material::ColorId());
    Material m("UnlitTransparent");
    m.SetFloat("_Glow", 0.5f);
    EXPECT_EQ(m.GetFloat(glow), 0.5f);
    EXPECT_TRUE(m.HasProperty(glow));
    // A property with a built-in id still counts as absent until the material sets it.
    EXPECT_FALSE(m.HasProperty(Material::CullId()));
    // Copying a material copies its values: the later write to the copy must leave the original at
    // 0.5.
    Material copy = m;
    copy.SetFloat(glow, 1.0f);
    EXPECT_EQ(m.GetFloat("_Glow"), 0.5f);
    EXPECT_TRUE(copy.transparent());
    // Transparency follows the shader, so a name that falls back to Lit makes the copy opaque,
    // while the name itself is kept as written.
    copy.shader = "Something else";  // unknown names draw as Lit
    EXPECT_EQ(copy.shader.id(), ShaderId::Lit);
    EXPECT_FALSE(copy.transparent());
    EXPECT_EQ(copy.shader, "Something else");
}

TEST(RenderScale, ParsesAutoOrAShareOfTheScreen) {
    struct Case {
        const char* text;
        bool valid, automatic;
        float value;
    };
    // Both ends of the range are valid. "0.5x" fails because parsing must use up the whole text,
    // "nan" because it compares false with both limits, and "AUTO" because the word is matched by
    // case.
    const Case cases[] = {{"auto", true, true, 1.0f},   {"1", true, false, 1.0f},
                          {"0.25", true, false, 0.25f}, {"0.5", true, false, 0.5f},
                          {"0.2", false, false, 0},     {"1.01", false, false, 0},
                          {"", false, false, 0},        {"0.5x", false, false, 0},
                          {"nan", false, false, 0},     {"AUTO", false, false, 0}};
    for (const Case& c : cases) {
        const auto s = RenderScale::Parse(c.text);
        ASSERT_EQ(s.has_value(), c.valid) << c.text;
        if (!s) continue;
        EXPECT_EQ(s->automatic(), c.automatic) << c.text;
        EXPECT_FLOAT_EQ(s->value(), c.value) << c.text;
    }
    EXPECT_EQ(RenderScale(0.5f).SceneSize({1080, 1920}), glm::ivec2(540, 960));
    // 3 x 0.25 = 0.75 and 2 x 0.25 = 0.5 both round to 1, as halves round away from zero.
    EXPECT_EQ(RenderScale(0.25f).SceneSize({3, 2}), glm::ivec2(1, 1));
}

TEST(RenderScale, AutomaticScaleDropsWhenTheSceneRunsOverAndClimbsBackSlowly) {
    RenderScale s = RenderScale::Automatic();
    s.Seed(1.0f);
    // Twice the scene's share of the budget: the pixels must halve, so the scale drops to
    // about 0.7 (1 / sqrt 2), not in one-step nudges.
    const float share = RenderScale::kFrameBudgetMs * RenderScale::kDrawShare;
    // One very slow frame (the first, preparing its shaders) among normal ones: no change.
    RenderScale steady = RenderScale::Automatic();
    steady.Seed(1.0f);
    // The slow time fills one of eight places in the window, so the median stays at 0.9 of the
    // share, inside the band that changes nothing.
    steady.Report(share * 50.0f);
    for (int i = 0; i < 15; ++i) steady.Report(share * 0.9f);
    EXPECT_EQ(steady.value(), 1.0f);
    // The first seven reports only fill the window; the eighth triggers the drop.
    for (int i = 0; i < 8; ++i) s.Report(share * 2.0f);
    EXPECT_NEAR(s.value(), 0.70f, 0.051f);
    const float dropped = s.value();
    // Just within the share: it stays.
    for (int i = 0; i < 40; ++i) s.Report(share * 0.9f);
    EXPECT_EQ(s.value(), dropped);
    // Plenty of room: one step per settling period, up to full resolution.
    for (int i = 0; i < 8; ++i) s.Report(share * 0.3f);
    // The window is already full of 0.9 times, so the fifth fast frame turns the median and raises
    // the scale. That restarts the count, and the last three reports are too few for a second
    // step.
    EXPECT_NEAR(s.value(), dropped + 0.05f, 1e-4f);
    for (int i = 0; i < 200; ++i) s.Report(share * 0.3f);
    EXPECT_EQ(s.value(), 1.0f);
    // Never below the floor, however slow: the scene stays 480 pixels tall (half of a
    // 960-pixel screen, a quarter of a 1920-pixel one); a fixed scale ignores reports.
    for (int i = 0; i < 200; ++i) s.Report(1000.0f);
    // No screen has been fitted yet, so the floor is its initial 0.5.
    EXPECT_EQ(s.value(), 0.5f);
    // A taller screen lowers the floor to 0.25 but leaves the scale at 0.5; the slow reports that
    // follow bring it down.
    s.FitScreen({1080, 1920});
    for (int i = 0; i < 200; ++i) s.Report(1000.0f);
    EXPECT_EQ(s.value(), 0.25f);
    s.FitScreen({540, 960});  // back on a small screen: raised to its floor at once
    EXPECT_EQ(s.value(), 0.5f);
    RenderScale fixed(0.5f);
    for (int i = 0; i < 20; ++i) fixed.Report(1000.0f);
    EXPECT_EQ(fixed.value(), 0.5f);
}

TEST(Renderer, NullRendererReadBackHasTheTargetsSizeAndClearColour) {
    World world;
    auto* cam = GameObject::Create("PhotoCam")->AddComponent<Camera>();
    cam->targetTexture = std::make_shared<RenderTexture>(8, 6);
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color::green();
    // ReadPixels reads from the active target, so the camera's texture must be active when the
    // pixels are fetched.
    RenderTexture::SetActive(cam->targetTexture.get());
    cam->Render();
    Texture2D tex(8, 6, TextureFormat::RGB24);
    tex.ReadPixels({0, 0, 8, 6}, 0, 0);
    tex.Apply();
    // From here on, reads come from the screen instead of the camera's texture.
    RenderTexture::SetActive(nullptr);
    EXPECT_EQ(tex.GetPixel(7, 5), Color::green());
    // A source rectangle past the target's edge copies only what exists.
    Texture2D part(4, 4);
    part.ReadPixels({6, 4, 10, 10}, 1, 1);
    // The copy starts at (1, 1), so this corner keeps the new texture's clear colour.
    EXPECT_EQ(part.GetPixel(0, 0), Color::clear());
    EXPECT_EQ(part.GetPixel(1, 1), Color::black());  // the screen reads black
    // A destination left of the texture keeps the columns that land inside it.
    Texture2D left(4, 4);
    left.ReadPixels({0, 0, 8, 2}, -6, 0);
    // Shifted by -6, source columns 6 and 7 land in columns 0 and 1, so column 1 is written and
    // column 2 is not.
    EXPECT_EQ(left.GetPixel(1, 1), Color::black());
    EXPECT_EQ(left.GetPixel(2, 1), Color::clear());
    EXPECT_FALSE(Graphics::Current().backend->drawsPixels());
}

}  // namespace
}  // namespace engine
