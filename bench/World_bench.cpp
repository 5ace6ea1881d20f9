// The frame loop's own cost: a scene of 10,000 objects of which 1,000 have an Update, and the
// heap allocations of an idle frame (which should be none).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/loop/World.h"
#include "engine/routine/Routine.h"
#include "engine/scene/GameObject.h"

namespace {
std::atomic<long> gAllocations{0};
}  // namespace

// Counting replacements of the global allocation functions (GCC cannot see that they pair).
#pragma GCC diagnostic ignored "-Wpragmas"
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

struct Spinner : engine::Component {
    float angle = 0.0f;
    void Update() override { angle += 1.0f; }
};
struct Static : engine::Component {};

engine::Routine Ticker() {
    for (;;) co_await engine::WaitForNextFrame{};
}

void BuildScene(int objects, int updaters) {
    for (int i = 0; i < objects; ++i) {
        engine::GameObject* o = engine::GameObject::Create("object");
        if (i < updaters)
            o->AddComponent<Spinner>();
        else
            o->AddComponent<Static>();
    }
}

void BM_WorldStep(benchmark::State& state) {
    engine::World world;
    BuildScene(10000, static_cast<int>(state.range(0)));
    world.Run(2, 1.0f / 60.0f);
    for (auto _ : state) world.Step(1.0f / 60.0f);
    state.counters["ns_per_updater"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * static_cast<double>(state.range(0)),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WorldStep)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_IdleFrameAllocations(benchmark::State& state) {
    engine::World world;
    BuildScene(1000, 100);
    engine::GameObject::Create("routines")->AddComponent<Static>()->StartCoroutine(Ticker());
    world.Run(3, 1.0f / 60.0f);
    long allocations = 0;
    for (auto _ : state) {
        const long before = gAllocations.load();
        world.Step(1.0f / 60.0f);
        allocations += gAllocations.load() - before;
    }
    state.counters["allocations_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_IdleFrameAllocations)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
