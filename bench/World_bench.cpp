// The frame loop's own cost: a scene of 10,000 objects of which 1,000 have an Update, and the
// heap allocations of an idle frame (which should be none).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/loop/World.h"
#include "engine/platform/AllocationCounter.h"
#include "engine/routine/Routine.h"
#include "engine/scene/GameObject.h"


namespace {

// The work in Update is one addition, so the measured time is mostly the loop's cost of reaching
// it.
struct Spinner : engine::Component {
    float angle = 0.0f;
    void Update() override { angle += 1.0f; }
};
// Has no Update of its own; it fills the scene with objects that add to its size but not to the
// per-frame calls.
struct Static : engine::Component {};

engine::Routine Ticker() {
    for (;;) co_await engine::WaitForNextFrame{};
}

// The first `updaters` objects get a Spinner and the rest a Static: 10000 and 1000 leave 9000
// without an Update.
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
    // First-frame work is done before timing starts.
    world.Run(2, 1.0f / 60.0f);
    for (auto _ : state) world.Step(1.0f / 60.0f);
    // The rate flag divides the count by the elapsed time and the invert flag turns it over,
    // giving time per updater per frame: a 20 microsecond frame with 1000 updaters shows as 20 ns.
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
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        // Read right around the step, so allocations made elsewhere in the loop aren't counted.
        const std::uint64_t before = engine::AllocationCount();
        world.Step(1.0f / 60.0f);
        allocations += engine::AllocationCount() - before;
    }
    state.counters["allocations_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_IdleFrameAllocations)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
