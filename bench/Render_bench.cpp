// Frame time of the GL renderer under the machine's GL (llvmpipe where there is no GPU):
// the showcase scene and a lit scene of 30,000 triangles, at 540 x 960 and 1080 x 1920.
// Each iteration steps the world one frame (which renders it) and waits for the GL to finish.
// Run with LP_NUM_THREADS=2 to measure a 2-thread software rasteriser.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/loop/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/RenderSurface.h"
#include "engine/scene/GameObject.h"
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

}  // namespace

BENCHMARK_MAIN();
