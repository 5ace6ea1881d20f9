// One frame of the tween phase with many tweens under way: 200 objects each moving, turning
// and scaling, as a busy win screen or a field of bobbing coins would.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/loop/World.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"

namespace {

void BM_Frame600Tweens(benchmark::State& state) {
    engine::World world;
    for (int i = 0; i < 200; ++i) {
        engine::GameObject* o = engine::GameObject::Create("Coin");
        engine::Tweens::MoveY(o->transform(), 3.0f, 2.0f)
            .SetEase(engine::Ease::InOutQuad)
            .SetLoops(-1, engine::LoopType::Yoyo);
        engine::Tweens::Rotate(o->transform(), {0.0f, 180.0f, 0.0f}, 1.0f).SetLoops(-1);
        engine::Tweens::Scale(o->transform(), 1.5f, 0.5f).SetLoops(-1, engine::LoopType::Yoyo);
    }
    for (auto _ : state) world.Step(1.0f / 60.0f);
    state.counters["tweens"] = static_cast<double>(engine::Tweens::activeCount());
}
BENCHMARK(BM_Frame600Tweens)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
