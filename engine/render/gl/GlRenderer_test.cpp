#include "engine/render/gl/GlRenderer.h"

#include <cstring>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/loop/World.h"
#include "engine/platform/AllocationCounter.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/UiDrawList.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/render/gl/ProgramCache.h"
#include "engine/render/gl/RenderSurface.h"
#include "engine/platform/TempDir.h"

// AllocationCounter.h counts heap allocations, for the check that a steady frame makes none.

namespace engine {
namespace {

// A fresh world drawn offscreen at 64 x 96; the test is skipped where no GL context exists.
class GlRendererTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        std::string why;
        surface = OffscreenSurface::Create(world, {64, 96}, &why, GetParam());
        if (!surface) GTEST_SKIP() << "no offscreen GL context: " << why;
        RenderSettings::Current().fog = false;
        GameObject* cam = GameObject::Create("Camera");
        camera = cam->AddComponent<Camera>();
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = Color::black();
        cam->transform().SetPosition({0, 0, -5});
    }

    // An unlit box of one colour, so the picture's colours are exact.
    GameObject* Box(const glm::vec3& position, const Color& color, float size = 1.0f) {
        GameObject* go = GameObject::Create("Box");
        go->AddComponent<MeshFilter>()->sharedMesh = Primitives::Box(glm::vec3(size));
        auto* r = go->AddComponent<MeshRenderer>();
        r->material().shader = "Unlit";
        r->material().SetColor(color);
        go->transform().SetPosition(position);
        return go;
    }

    Image Frame() {
        world.Step(0.02f);
        return surface->ReadScreen();
    }

    // A frame with a canvas that draws one yellow pixel at the screen's top-left.
    Image FrameWithOnePixelCanvas() {
        struct Canvas : UiCanvasSource {
            int canvasSortingOrder() const override { return 0; }
            void BuildDrawList(UiDrawList& out, glm::ivec2) override {
                out.AddRect({0, 0, 1, 1}, Color(1, 1, 0));
            }
        } canvas;
        UiRenderQueue::Current().Register(&canvas);
        Image img = Frame();
        UiRenderQueue::Current().Unregister(&canvas);
        return img;
    }

    static Color At(const Image& img, int x, int y) {
        const std::uint8_t* p = img.Pixel(x, y);
        return Color::FromBytes(p[0], p[1], p[2], p[3]);
    }

    World world;
    std::unique_ptr<OffscreenSurface> surface;
    Camera* camera = nullptr;
};

::testing::AssertionResult Near(const Color& a, const Color& b) {
    if (std::abs(a.r - b.r) < 0.02f && std::abs(a.g - b.g) < 0.02f && std::abs(a.b - b.b) < 0.02f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.r << ", " << a.g << ", " << a.b << ") vs ("
                                         << b.r << ", " << b.g << ", " << b.b << ")";
}

TEST_P(GlRendererTest, CentrePixelShowsTheObjectInFrontAndTheClearColourElsewhere) {
    Box({0, 0, 0}, Color::red());
    const Image img = Frame();
    ASSERT_EQ(img.width, 64);
    ASSERT_EQ(img.height, 96);
    EXPECT_TRUE(Near(At(img, 32, 48), Color::red()));
    EXPECT_TRUE(Near(At(img, 1, 1), Color::black()));
}

TEST_P(GlRendererTest, ObjectAtPlusXAppearsInTheRightHalfAndAboveInTheTopHalf) {
    Box({1.2f, 0, 0}, Color::green(), 0.5f);
    Box({0, 1.5f, 0}, Color::blue(), 0.5f);
    const Image img = Frame();
    int greenLeft = 0, greenRight = 0, blueTop = 0, blueBottom = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const Color c = At(img, x, y);
            if (c.g > 0.5f) (x < img.width / 2 ? greenLeft : greenRight)++;
            if (c.b > 0.5f) (y < img.height / 2 ? blueTop : blueBottom)++;
        }
    EXPECT_EQ(greenLeft, 0);
    EXPECT_GT(greenRight, 0);
    EXPECT_GT(blueTop, 0);
    EXPECT_EQ(blueBottom, 0);
}

TEST_P(GlRendererTest, LitFacesTowardsTheLightAreBrighterAndFogTintsFarObjects) {
    GameObject* light = GameObject::Create("Light");
    light->AddComponent<Light>();
    light->transform().LookAt({0, 0, 1});  // shining along +z, onto the box's front face
    GameObject* box = Box({0, 0, 0}, Color::white());
    box->GetComponent<MeshRenderer>()->material().shader = "Lit";
    const float lit = At(Frame(), 32, 48).r;
    light->transform().LookAt({0, 0, -1});  // from behind: the front face gets ambient only
    const float unlit = At(Frame(), 32, 48).r;
    EXPECT_GT(lit, unlit + 0.2f);

    // Untextured, a lit material is drawn without sampling: the same pixels as a white texture.
    auto white = std::make_shared<Texture2D>(1, 1);
    white->Fill(Color::white());
    white->Apply();
    for (const char* shader : {"Lit", "Transparent"}) {
        auto& material = box->GetComponent<MeshRenderer>()->material();
        material.shader = shader;
        material.SetColor(Color(0.8f, 0.5f, 0.3f, 0.6f));
        material.SetMainTexture(nullptr);
        const Image plain = Frame();
        material.SetMainTexture(white);
        const Image textured = Frame();
        for (int y = 0; y < plain.height; y += 5)
            for (int x = 0; x < plain.width; x += 5)
                ASSERT_EQ(std::memcmp(plain.Pixel(x, y), textured.Pixel(x, y), 4), 0)
                    << shader << " at " << x << "," << y;
        material.SetMainTexture(nullptr);
    }
    box->GetComponent<MeshRenderer>()->material().shader = "Lit";
    box->GetComponent<MeshRenderer>()->material().SetColor(Color::white());

    RenderSettings::Current().fog = true;
    RenderSettings::Current().fogColor = Color::blue();
    RenderSettings::Current().fogStartDistance = 0.0f;
    RenderSettings::Current().fogEndDistance = 1.0f;
    EXPECT_TRUE(Near(At(Frame(), 32, 48), Color::blue()));
}

TEST_P(GlRendererTest, BlendShapeAtFullWeightWidensTheSilhouette) {
    auto mesh = Primitives::Box(glm::vec3(1.0f));
    BlendShape wide{"Wide", {}, {}};
    for (const glm::vec3& v : mesh->vertices()) wide.deltaVertices.push_back({v.x * 2.0f, 0, 0});
    mesh->AddBlendShape(wide);
    GameObject* go = GameObject::Create("Figure");
    auto* skin = go->AddComponent<SkinnedMeshRenderer>();
    skin->sharedMesh = mesh;
    skin->material().shader = "Unlit";
    const auto width = [&] {
        const Image img = Frame();
        int n = 0;
        for (int x = 0; x < img.width; ++x) n += At(img, x, 48).r > 0.5f;
        return n;
    };
    const int before = width();
    skin->SetBlendShapeWeight(mesh->GetBlendShapeIndex("Wide"), 100.0f);
    const int after = width();
    EXPECT_GT(before, 0);
    EXPECT_GT(after, before * 2);
}

TEST_P(GlRendererTest, RenderTargetReadBackHasTheTargetsSizeAndContent) {
    Box({0, 0, 0}, Color::red(), 0.2f);
    auto target = std::make_shared<RenderTexture>(40, 30);
    GameObject* photo = GameObject::Create("PhotoCamera");
    auto* pc = photo->AddComponent<Camera>();
    pc->targetTexture = target;
    pc->clearFlags = CameraClearFlags::SolidColor;
    pc->backgroundColor = Color::green();
    photo->transform().SetPosition({0, 0, -5});
    pc->SetEnabled(false);

    RenderTexture* previous = RenderTexture::active();
    RenderTexture::SetActive(target.get());
    pc->Render();
    Texture2D tex(target->width(), target->height(), TextureFormat::RGB24);
    tex.ReadPixels({0, 0, target->width(), target->height()}, 0, 0);
    tex.Apply();
    RenderTexture::SetActive(previous);

    EXPECT_EQ(tex.width(), 40);
    EXPECT_EQ(tex.height(), 30);
    EXPECT_TRUE(Near(tex.GetPixel(20, 15), Color::red()));
    EXPECT_TRUE(Near(tex.GetPixel(1, 1), Color::green()));
    EXPECT_EQ(RenderTexture::active(), previous);

    // Released, the target's GPU copy goes, and the next camera draw makes it again.
    target->Release();
    EXPECT_EQ(target->gpu().resource, nullptr);
    pc->backgroundColor = Color::blue();
    RenderTexture::SetActive(target.get());
    pc->Render();
    Texture2D again(target->width(), target->height(), TextureFormat::RGB24);
    again.ReadPixels({0, 0, target->width(), target->height()}, 0, 0);
    RenderTexture::SetActive(previous);
    EXPECT_NE(target->gpu().resource, nullptr);
    EXPECT_TRUE(Near(again.GetPixel(20, 15), Color::red()));
    EXPECT_TRUE(Near(again.GetPixel(1, 1), Color::blue()));
}

TEST_P(GlRendererTest, ClockwiseFacesAreFrontFacesAndBackFacesAreNotDrawn) {
    GameObject* go = GameObject::Create("Quad");
    go->AddComponent<MeshFilter>()->sharedMesh = Primitives::Quad(2.0f);
    auto* r = go->AddComponent<MeshRenderer>();
    r->material().shader = "Unlit";
    EXPECT_TRUE(Near(At(Frame(), 32, 48), Color::white()));
    go->transform().SetEulerAngles({0, 180, 0});
    EXPECT_TRUE(Near(At(Frame(), 32, 48), Color::black()));
}

TEST_P(GlRendererTest, ObjectsOutsideTheViewAreCulled) {
    Box({0, 0, 0}, Color::red());
    Box({100, 0, 0}, Color::red());
    Box({0, 0, -20}, Color::red());  // behind the camera
    Frame();
    EXPECT_EQ(surface->renderer().objectsCulled(), 2u);
    EXPECT_EQ(surface->renderer().trianglesDrawn(), 12u);
}

TEST_P(GlRendererTest, SpritesTextParticlesAndCanvasesAreDrawnOverTheScene) {
    // A sprite on the left, world text on the right, particles at the top, and a canvas quad
    // in the lower-left corner of the screen (pixels from the lower-left).
    auto tex = std::make_shared<Texture2D>(4, 4);
    tex->Fill(Color::white());
    tex->Apply();
    GameObject* s = GameObject::Create("Sprite");
    auto* sr = s->AddComponent<SpriteRenderer>();
    sr->sprite = Sprite::Create(tex, {0, 0, 4, 4}, {0.5f, 0.5f}, 4.0f);  // 1 x 1 unit
    sr->color = Color::red();
    s->transform().SetPosition({-1.0f, 0, 0});
    GameObject* t = GameObject::Create("Text");
    auto* tm = t->AddComponent<TextMesh>();
    tm->text = "@@";
    tm->fontSize = 40;
    tm->characterSize = 0.2f;
    tm->color = Color::green();
    t->transform().SetPosition({1.0f, 0, 0});
    GameObject* p = GameObject::Create("Particles");
    p->transform().SetPosition({0, 2.0f, 0});
    auto* ps = p->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->startSpeed = 0.0f;
    ps->startSize = 1.0f;
    ps->startColor = ps->startColorMax = Color::blue();
    ps->shape.radius = 0.0f;
    ps->Emit(3);
    struct Canvas : UiCanvasSource {
        int canvasSortingOrder() const override { return 0; }
        void BuildDrawList(UiDrawList& out, glm::ivec2) override {
            out.AddRect({0, 0, 10, 10}, Color(1, 1, 0));
        }
    } canvas;
    UiRenderQueue::Current().Register(&canvas);
    const Image img = Frame();
    UiRenderQueue::Current().Unregister(&canvas);
    const auto count = [&](int x0, int y0, int x1, int y1, auto pred) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += pred(At(img, x, y));
        return n;
    };
    EXPECT_GT(count(0, 30, 32, 66, [](Color c) { return c.r > 0.8f && c.g < 0.2f; }), 20);
    EXPECT_GT(count(32, 30, 64, 66, [](Color c) { return c.g > 0.6f && c.r < 0.3f; }), 5);
    EXPECT_GT(count(20, 0, 44, 40, [](Color c) { return c.b > 0.5f && c.r < 0.3f; }), 10);
    EXPECT_TRUE(Near(At(img, 3, 92), Color(1, 1, 0)));  // rows run from the top
    EXPECT_TRUE(Near(At(img, 3, 80), Color::black()));
}

// A photo read back from a target keeps no CPU copy once drawn (or prepared): reads come back
// from the GPU's copy, a write or a new picture keeps its pixels again, and the copy is taken
// back before the context goes, so the photo outlives its renderer.
TEST_P(GlRendererTest, ReadBackPhotoIsKeptOnTheGpuOnceDrawnAndTakenBackBeforeTheContextGoes) {
    Box({0, 0, 0}, Color::red(), 0.2f);
    auto target = std::make_shared<RenderTexture>(40, 30);
    GameObject* photoCam = GameObject::Create("PhotoCamera");
    auto* pc = photoCam->AddComponent<Camera>();
    pc->targetTexture = target;
    pc->clearFlags = CameraClearFlags::SolidColor;
    pc->backgroundColor = Color::green();
    photoCam->transform().SetPosition({0, 0, -5});
    pc->SetEnabled(false);
    const auto takePhoto = [&](Texture2D& photo) {
        RenderTexture* previous = RenderTexture::active();
        RenderTexture::SetActive(target.get());
        pc->Render();
        photo.ReadPixels({0, 0, target->width(), target->height()}, 0, 0);
        photo.Apply();
        RenderTexture::SetActive(previous);
    };
    auto photo = std::make_shared<Texture2D>(40, 30, TextureFormat::RGB24);
    takePhoto(*photo);
    // Shown on a quad far behind the box, so that drawing it uploads it.
    GameObject* shown = Box({0, 0, 20}, Color::white(), 0.5f);
    shown->GetComponent<MeshRenderer>()->material().SetMainTexture(photo);
    const auto expectPhoto = [&] {
        EXPECT_TRUE(Near(photo->GetPixel(20, 15), Color::red()));
        EXPECT_TRUE(Near(photo->GetPixel(1, 1), Color::green()));
        EXPECT_EQ(photo->GetPixel(1, 1).a, 1.0f);
    };

    EXPECT_TRUE(photo->pixelsResident());
    Frame();
    EXPECT_FALSE(photo->pixelsResident()) << "the photo kept a CPU copy beside the GPU's";
    expectPhoto();  // read back from the GPU's copy

    // A pixel written in code is kept on the CPU from then on, even after it is drawn again.
    auto edited = std::make_shared<Texture2D>(40, 30, TextureFormat::RGB24);
    takePhoto(*edited);
    edited->SetPixel(0, 0, Color::blue());
    edited->Apply();
    shown->GetComponent<MeshRenderer>()->material().SetMainTexture(edited);
    Frame();
    EXPECT_TRUE(edited->pixelsResident());
    EXPECT_TRUE(Near(edited->GetPixel(0, 0), Color::blue()));

    // Prepared before any frame shows it: uploaded at once, and read from the GPU's copy.
    auto prepared = std::make_shared<Texture2D>(40, 30, TextureFormat::RGB24);
    takePhoto(*prepared);
    surface->renderer().PrepareTexture(*prepared);
    EXPECT_FALSE(prepared->pixelsResident()) << "preparing the photo did not upload it";
    EXPECT_TRUE(Near(prepared->GetPixel(20, 15), Color::red()));

    // A new photo, drawn: freed again, then taken back when the renderer goes.
    shown->GetComponent<MeshRenderer>()->material().SetMainTexture(photo);
    takePhoto(*photo);
    Frame();
    ASSERT_FALSE(photo->pixelsResident());
    surface.reset();
    EXPECT_TRUE(photo->pixelsResident());
    expectPhoto();
}

TEST_P(GlRendererTest, OutlinedTextShowsAndItsAtlasIsFreedOnceUploadedAndMadeAgainForANewContext) {
    camera->backgroundColor = Color::blue();
    auto* tm = GameObject::Create("Text")->AddComponent<TextMesh>();
    tm->text = "@@";
    tm->fontSize = 40;
    tm->characterSize = 0.2f;
    tm->outlineWidth = 6;
    tm->outlineColor = Color::black();
    Image first;
    for (int context = 0; context < 2; ++context) {
        SCOPED_TRACE(context);
        if (context == 1) {
            // A new GL context has none of the old one's textures.
            surface.reset();
            std::string why;
            surface = OffscreenSurface::Create(world, {64, 96}, &why, GetParam());
            ASSERT_TRUE(surface) << why;
        }
        const Image img = Frame();
        int white = 0, black = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                const Color c = At(img, x, y);
                white += c.r > 0.8f && c.g > 0.8f && c.b > 0.8f;
                black += c.r < 0.15f && c.g < 0.15f && c.b < 0.15f;
            }
        EXPECT_GT(white, 10);
        EXPECT_GT(black, 10);
        const TextLayout* layout = tm->layout();
        ASSERT_NE(layout, nullptr);
        EXPECT_FALSE(layout->atlas->pixelsResident());
        if (context == 0) first = img;
        else EXPECT_TRUE(img.rgba == first.rgba) << "the remade atlas draws differently";
    }
}

// Labels met in one frame bring their glyphs together: their atlas is made once for all of
// them, a label out of view included, so one that comes into view later does not make it again.
TEST_P(GlRendererTest, LabelsOfAFrameShareOneAtlasMadeOnceForThemAll) {
    std::vector<TextMesh*> labels;
    for (const char* text : {"+10", "ARMS", "-5 LEGS", "CHEST"}) {
        auto* tm = GameObject::Create(text)->AddComponent<TextMesh>();
        tm->text = text;
        tm->fontSize = 64;
        tm->characterSize = 0.05f;
        tm->outlineWidth = 4;
        tm->transform().SetPosition({static_cast<float>(labels.size()) - 1.5f, 0, 0});
        labels.push_back(tm);
    }
    labels.back()->transform().SetPosition({0, 0, -20});  // behind the camera
    Frame();
    const auto atlas = [](const TextMesh* tm) { return tm->layout()->atlas; };
    ASSERT_NE(atlas(labels[0]), nullptr);
    EXPECT_EQ(atlas(labels[1]), atlas(labels[0]));
    EXPECT_EQ(atlas(labels[2]), atlas(labels[0]));
    labels.back()->transform().SetPosition({0, 1, 0});
    Frame();
    EXPECT_EQ(atlas(labels.back()), atlas(labels[0]));
    EXPECT_EQ(atlas(labels[1]), atlas(labels[0]));
}

// The scene of the sprite, text, particle and canvas test, plus a lit mesh, a skinned mesh and a transparent one.
TEST_P(GlRendererTest, SteadyFrameOfEveryKindOfRendererAllocatesNothing) {
    Box({0, 0, 0}, Color::red())->GetComponent<MeshRenderer>()->material().shader = "Lit";
    Box({0.5f, 0, 0}, Color::green())->GetComponent<MeshRenderer>()->material().shader =
        "Transparent";
    GameObject::Create("Light")->AddComponent<Light>();
    GameObject* figure = GameObject::Create("Skin");
    auto* skin = figure->AddComponent<SkinnedMeshRenderer>();
    auto skinMesh = Primitives::Box(glm::vec3(0.5f));
    skinMesh->SetBoneWeights(std::vector<BoneWeight>(skinMesh->vertexCount(),
                                                     BoneWeight{{0, 0, 0, 0}, {1, 0, 0, 0}}));
    skinMesh->SetBindposes({glm::mat4(1.0f)});
    skin->sharedMesh = skinMesh;
    skin->bones = {Ref<GameObject>(GameObject::Create("Bone", figure))};
    skin->material().shader = "Skin";
    auto tex = std::make_shared<Texture2D>(4, 4);
    tex->Apply();
    auto* sr = GameObject::Create("Sprite")->AddComponent<SpriteRenderer>();
    sr->sprite = Sprite::Create(tex);
    auto* tm = GameObject::Create("Text")->AddComponent<TextMesh>();
    tm->text = "+10";
    tm->billboard = true;
    auto* ps = GameObject::Create("Particles")->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->Emit(20);
    struct Canvas : UiCanvasSource {
        std::shared_ptr<Texture2D> tex;
        int canvasSortingOrder() const override { return 0; }
        void BuildDrawList(UiDrawList& out, glm::ivec2) override {
            out.AddRect({0, 0, 10, 10}, Color(1, 1, 0), tex);
        }
    } canvas;
    canvas.tex = tex;
    UiRenderQueue::Current().Register(&canvas);
    camera->clearFlags = CameraClearFlags::Skybox;
    for (int i = 0; i < 3; ++i) world.Step(0.02f);  // uploads, programs, grown buffers
    const std::uint64_t before = AllocationCount();
    world.Step(0.02f);
    const std::uint64_t made = AllocationCount() - before;
    UiRenderQueue::Current().Unregister(&canvas);
    EXPECT_EQ(made, 0u);
    EXPECT_GT(surface->renderer().trianglesDrawn(), 24u);
}

// The skin shader blends the overlay the material names, and nothing when it names none.
TEST_P(GlRendererTest, SkinBlendsTheOverlayTheMaterialNames) {
    Material& m = Box({0, 0, 0}, Color::white())->GetComponent<MeshRenderer>()->material();
    m.shader = "Skin";
    auto red = std::make_shared<Texture2D>(2, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) red->SetPixel(x, y, Color::red());
    red->Apply();
    m.SetTexture("_Glow", red);
    m.SetFloat("_GlowAmount", 1.0f);
    const Color plain = At(Frame(), 32, 48);
    m.overlay = Material::Overlay{Material::PropertyToId("_Glow"),
                                  Material::PropertyToId("_GlowAmount")};
    const Color tinted = At(Frame(), 32, 48);
    EXPECT_GT(plain.g, 0.5f);  // named nowhere: the properties are just properties
    EXPECT_GT(tinted.r, 0.5f);
    EXPECT_LT(tinted.g, 0.1f);
}

TEST_P(GlRendererTest, DisabledAndDestroyedObjectsLeaveTheDrawnLists) {
    GameObject* box = Box({0, 0, 0}, Color::red());
    GameObject* cam2 = GameObject::Create("Second");
    auto* second = cam2->AddComponent<Camera>();
    second->clearFlags = CameraClearFlags::SolidColor;
    second->backgroundColor = Color::blue();
    second->depth = 1;  // drawn after, so it covers the first
    cam2->transform().SetPosition({0, 0, -5});
    EXPECT_TRUE(Near(At(Frame(), 32, 48), Color::red()));
    EXPECT_TRUE(Near(At(Frame(), 1, 1), Color::blue()));
    second->SetEnabled(false);
    box->SetActive(false);
    EXPECT_TRUE(Near(At(Frame(), 32, 48), Color::black()));
    box->SetActive(true);
    EXPECT_TRUE(Near(At(Frame(), 32, 48), Color::red()));
    Destroy(box);
    world.Step(0.02f);  // gone by the end of this frame at the latest
    EXPECT_TRUE(Near(At(Frame(), 32, 48), Color::black()));
}

TEST_P(GlRendererTest, ScaledSceneIsUpscaledToTheScreenAndTheUiStaysSharp) {
    surface->renderer().SetRenderScale(RenderScale(0.5f));
    Box({1.2f, 0, 0}, Color::green(), 0.5f);
    const Image img = FrameWithOnePixelCanvas();
    ASSERT_EQ(img.width, 64);
    ASSERT_EQ(img.height, 96);
    int greenLeft = 0, greenRight = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (At(img, x, y).g > 0.5f && At(img, x, y).r < 0.5f)
                (x < img.width / 2 ? greenLeft : greenRight)++;
    EXPECT_EQ(greenLeft, 0);
    EXPECT_GT(greenRight, 20);
    EXPECT_TRUE(Near(At(img, 0, 95), Color(1, 1, 0)));
    EXPECT_TRUE(Near(At(img, 1, 95), Color::black()));
}

// A scale that steps down after a larger one draws in a corner of the larger picture: the
// upscaled scene reaches every edge of the screen and never the texels beyond its corner,
// which still hold the larger frame.
TEST_P(GlRendererTest, ASmallerScaleAfterALargerOneShowsOnlyTheNewScene) {
    camera->backgroundColor = Color::red();
    surface->renderer().SetRenderScale(RenderScale(1.0f));
    ASSERT_TRUE(Near(At(Frame(), 63, 0), Color::red()));
    camera->backgroundColor = Color::blue();
    for (const float scale : {0.5f, 0.3f, 0.75f, 0.25f}) {
        surface->renderer().SetRenderScale(RenderScale(scale));
        const Image img = Frame();
        int wrong = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x)
                if (!Near(At(img, x, y), Color::blue())) ++wrong;
        EXPECT_EQ(wrong, 0) << "at scale " << scale;
    }
}

TEST_P(GlRendererTest, AKeptSceneShowsTheLastFrameOnceUnderAFreshUi) {
    GameObject* box = Box({0, 0, 0}, Color::red());
    ASSERT_TRUE(Near(At(Frame(), 32, 48), Color::red()));

    box->GetComponent<MeshRenderer>()->material().SetColor(Color::green());
    surface->renderer().KeepSceneOnce();
    const Image kept = FrameWithOnePixelCanvas();
    EXPECT_TRUE(Near(At(kept, 32, 48), Color::red()));
    EXPECT_TRUE(Near(At(kept, 0, 95), Color(1, 1, 0)));
    // Once only.
    EXPECT_TRUE(Near(At(Frame(), 32, 48), Color::green()));

    // A scene picture of another size holds nothing to keep: the scene is drawn.
    box->GetComponent<MeshRenderer>()->material().SetColor(Color::blue());
    surface->renderer().SetRenderScale(RenderScale(0.5f));
    surface->renderer().KeepSceneOnce();
    EXPECT_TRUE(Near(At(Frame(), 32, 48), Color::blue()));
    // Nor does a frame without a camera on the screen.
    camera->gameObject().SetActive(false);
    Frame();
    camera->gameObject().SetActive(true);
    box->GetComponent<MeshRenderer>()->material().SetColor(Color::red());
    surface->renderer().KeepSceneOnce();
    EXPECT_TRUE(Near(At(Frame(), 32, 48), Color::red()));
}

// The scene's picture is not copied under an opaque panel, which paints those pixels whole:
// every pixel still shows the scene or the panel, never what the screen held before, and a
// see-through panel leaves the scene under it.
TEST_P(GlRendererTest, TheSceneShowsAroundAnOpaquePanelAndUnderASeeThroughOne) {
    surface->renderer().SetRenderScale(RenderScale(0.5f));
    camera->backgroundColor = Color::blue();
    struct Canvas : UiCanvasSource {
        std::vector<std::pair<glm::vec4, Color>> rects;
        int canvasSortingOrder() const override { return 0; }
        void BuildDrawList(UiDrawList& out, glm::ivec2) override {
            for (const auto& [rect, color] : rects) out.AddRect(rect, color);
        }
    } canvas;
    UiRenderQueue::Current().Register(&canvas);
    canvas.rects = {{{0, 0, 64, 96}, Color::green()}};
    ASSERT_TRUE(Near(At(Frame(), 5, 5), Color::green()));

    const glm::vec4 opaque(10.75f, 20.75f, 40.0f, 50.5f), seeThrough(1, 2, 62, 40);
    canvas.rects = {{seeThrough, Color(1, 1, 1, 0.5f)}, {opaque, Color::red()}};
    const Image img = Frame();
    UiRenderQueue::Current().Unregister(&canvas);
    const auto inside = [](const glm::vec4& r, float x, float y) {
        return x >= r.x && x < r.x + r.z && y >= r.y && y < r.y + r.w;
    };
    int wrong = 0;
    for (int row = 0; row < img.height; ++row)
        for (int x = 0; x < img.width; ++x) {
            const float sx = static_cast<float>(x) + 0.5f;
            const float sy = static_cast<float>(img.height - 1 - row) + 0.5f;
            const Color expected = inside(opaque, sx, sy)       ? Color::red()
                                   : inside(seeThrough, sx, sy) ? Color(0.5f, 0.5f, 1)
                                                                : Color::blue();
            if (!Near(At(img, x, row), expected)) ++wrong;
        }
    EXPECT_EQ(wrong, 0);
}

// Programs kept on disk: a later context draws from the driver's binaries the same picture as
// compiled programs, and binaries the driver refuses (damaged) are compiled and kept again.
TEST_P(GlRendererTest, ProgramsKeptOnDiskDrawTheSameAndDamagedOnesAreCompiledAgain) {
    camera->backgroundColor = Color::blue();
    Box({0, 0, 0}, Color::red());
    const Image compiled = Frame();
    TempDir dir("flexrun-programs");
    gl::ProgramCache::SetDirectory(dir.path());
    struct Reset {
        ~Reset() { gl::ProgramCache::SetDirectory({}); }
    } reset;
    const auto files = [&] {
        std::vector<std::filesystem::path> found;
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            found.push_back(e.path());
        return found;
    };
    const auto redraw = [&] {
        surface.reset();
        std::string why;
        surface = OffscreenSurface::Create(world, {64, 96}, &why, GetParam());
        EXPECT_TRUE(surface) << why;
        return surface ? Frame() : Image{};
    };
    EXPECT_TRUE(redraw().rgba == compiled.rgba) << "compiled and kept";
    if (files().empty()) GTEST_SKIP() << "this driver has no program binaries";
    EXPECT_TRUE(redraw().rgba == compiled.rgba) << "from the kept binaries";
    // Damage every kept binary in its last bytes, past our own header: the driver's own check
    // has to refuse it.
    for (const auto& file : files()) {
        std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(-8, std::ios::end);
        f.write("DAMAGED!", 8);
    }
    EXPECT_TRUE(redraw().rgba == compiled.rgba) << "after the damage";
    // ... and they were compiled and kept again.
    for (const auto& file : files()) {
        std::ifstream f(file, std::ios::binary);
        f.seekg(-8, std::ios::end);
        char tail[8] = {};
        f.read(tail, 8);
        EXPECT_NE(std::string(tail, 8), "DAMAGED!") << file;
    }
}

// Desktop GL 3.3 core, then the GLES 3.0 path that phones use, with the same shaders.
INSTANTIATE_TEST_SUITE_P(Contexts, GlRendererTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "GLES3" : "GL33"; });

}  // namespace
}  // namespace engine
