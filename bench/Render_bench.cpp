// Frame time of the GL renderer under the machine's GL (llvmpipe where there is no GPU):
// the showcase scene, a lit scene of 30,000 triangles and a card of tinted pictures over the
// screen (the photo on the win screen), at 540 x 960 and 1080 x 1920.
// Each iteration steps the world one frame (which renders it) and waits for the GL to finish.
// Run with LP_NUM_THREADS=2 to measure a 2-thread software rasteriser.
#include <benchmark/benchmark.h>
#include <algorithm>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/loop/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/RenderSurface.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTestScene.h"
#include "tools/showcase/Showcase.h"

namespace {

// 60 lit spheres of 500 triangles each in front of the camera, all in view.
void BuildTriangleScene() {
    using namespace engine;
    GameObject* cam = GameObject::Create("Camera");
    cam->AddComponent<Camera>();
    cam->transform().SetPosition({0, 5, -12});
    cam->transform().LookAt({0, 1.5f, 6});
    GameObject* sun = GameObject::Create("Sun");
    sun->AddComponent<Light>();
    sun->transform().SetEulerAngles({50, 25, 0});
    auto sphere = Primitives::Sphere(0.5f, 25, 11);
    for (int i = 0; i < 60; ++i) {
        GameObject* go = GameObject::Create("Ball");
        go->AddComponent<MeshFilter>()->sharedMesh = sphere;
        go->AddComponent<MeshRenderer>()->material().SetColor(
            Color::HSVToRGB(static_cast<float>(i) / 60.0f, 0.6f, 0.95f));
        go->transform().SetPosition({static_cast<float>(i % 10) * 1.1f - 5.0f,
                                     0.5f + static_cast<float>(i / 30) * 1.2f,
                                     static_cast<float>(i / 10 % 3) * 2.0f + 1.0f});
    }
}

// The win screen's photo, as the UI fills it: two see-through white panels over about two
// thirds of the screen, sliced as the game's are (round corners, the rest plain colour), two
// pictures, 40 tinted hearts fading in, a count, over a cleared scene.
void BuildPhotoUi() {
    using namespace engine;
    using ui::testing::MakeImage;
    GameObject* cam = GameObject::Create("Camera");
    auto* camera = cam->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color(0.8f, 0.3f, 0.3f, 1.0f);
    GameObject& root = ui::testing::MakeCanvas("Photo", 10)->gameObject();
    const auto picture = [](int w, int h, std::uint8_t alpha, int cornerRadius = 0) {
        Image image(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Outside a corner's quarter circle the texel is clear.
                const int dx = std::max({cornerRadius - x, x - (w - 1 - cornerRadius), 0});
                const int dy = std::max({cornerRadius - y, y - (h - 1 - cornerRadius), 0});
                std::uint8_t* p = image.Pixel(x, y);
                p[0] = p[1] = p[2] = 255;
                p[3] = dx * dx + dy * dy > cornerRadius * cornerRadius ? 0 : alpha;
            }
        return Sprite::Create(std::make_shared<Texture2D>(std::move(image)));
    };
    const auto panel = picture(200, 200, 255, 16);
    for (const glm::vec4 r : {glm::vec4(50, 1220, 980, 640), glm::vec4(90, 300, 900, 840)}) {
        ui::Image* p = MakeImage(root, "Panel", {r.x, r.y}, {r.z, r.w});
        p->sprite = panel;
        p->type = ui::Image::Type::Sliced;
        p->border = glm::vec4(16.0f);
        p->borderScale = 4.0f;
        p->color = Color(1.0f, 1.0f, 1.0f, 0.92f);
    }
    MakeImage(root, "Before", {130, 450}, {300, 540})->sprite = picture(128, 192, 255);
    MakeImage(root, "Now", {450, 450}, {500, 540})->sprite = picture(512, 640, 255);
    const auto heart = picture(128, 128, 200);
    for (int i = 0; i < 40; ++i) {
        ui::Image* h = MakeImage(root, "Heart", {700.0f + static_cast<float>(i % 5) * 40.0f,
                                                 500.0f + static_cast<float>(i / 5) * 60.0f},
                                 {100, 100});
        h->sprite = heart;
        h->color = Color(1.0f, 0.45f, 0.6f, 0.3f + 0.015f * static_cast<float>(i));
    }
    auto* count = ui::testing::MakeRect(root, "Count", {250, 320}, {400, 120})
                      ->gameObject()
                      .AddComponent<ui::Text>();
    count->text = "893";
    count->fontSize = 70;
    count->color = Color(0.2f, 0.2f, 0.2f, 1.0f);
}

// autoScale: the 3D scene at the automatic render scale (as the game runs) instead of full size.
template <void (*Build)(), bool autoScale = false>
void BM_Frame(benchmark::State& state) {
    engine::World world;
    std::string why;
    auto surface = engine::OffscreenSurface::Create(
        world, {static_cast<int>(state.range(0)), static_cast<int>(state.range(1))}, &why);
    if (!surface) {
        state.SkipWithError(("no offscreen GL context: " + why).c_str());
        return;
    }
    if (autoScale) surface->renderer().SetRenderScale(engine::RenderScale::Automatic());
    Build();
    // Uploads and shader compiles; an automatic scale settles within a few dozen frames.
    for (int i = 0; i < (autoScale ? 120 : 3); ++i) {
        world.Step(1.0f / 60.0f);
        surface->renderer().Finish();
    }
    surface->renderer().Finish();
    for (auto _ : state) {
        world.Step(1.0f / 60.0f);
        surface->renderer().Finish();
    }
    state.counters["triangles"] = static_cast<double>(surface->renderer().trianglesDrawn());
    state.counters["culled"] = static_cast<double>(surface->renderer().objectsCulled());
    state.counters["scale"] = surface->renderer().renderScale().value();
    const char* threads = std::getenv("LP_NUM_THREADS");
    state.SetLabel(std::string("LP_NUM_THREADS=") + (threads ? threads : "default"));
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Args({540, 960})
        ->Args({1080, 1920})
        ->Unit(benchmark::kMillisecond)
        ->MinTime(2.0)
        ->UseRealTime();
}

BENCHMARK(BM_Frame<engine::BuildShowcaseScene>)->Name("Showcase")->Apply(Sizes);
BENCHMARK(BM_Frame<BuildTriangleScene>)->Name("Triangles30k")->Apply(Sizes);
BENCHMARK(BM_Frame<engine::BuildShowcaseScene, true>)->Name("ShowcaseAutoScale")->Apply(Sizes);
BENCHMARK(BM_Frame<BuildPhotoUi>)->Name("PhotoUi")->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
