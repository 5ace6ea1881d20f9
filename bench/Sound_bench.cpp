// The sound manager's per-frame walk over its records (goal: under 20 µs with 32 active).

#include "core/sound/SoundManager.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/loop/World.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using Tavel::Core::Sound::SoundManager;

std::shared_ptr<engine::AudioClip> LongClip() {
    std::vector<std::int16_t> s(44100 * 4);
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<std::int16_t>(6000 * std::sin(static_cast<double>(i) * 0.04));
    return std::make_shared<engine::AudioClip>("loop", std::move(s), 1, 44100);
}

// 32 active looping records: 4 music (cross-fading) and 28 sounds. With `fading`, every
// record is in the middle of a long fade, so each frame changes every source's gain.
void UpdateActiveRecords(benchmark::State& state, bool fading) {
    engine::World world;
    engine::AudioDevice::Configure(engine::AudioOutput::Loopback, 44100, 2);
    auto clip = LongClip();
    SoundManager::SetIgnoreDuplicateMusic(false);
    for (int i = 0; i < 4; ++i) SoundManager::PlayMusic(clip, 1.0f, true, false);
    for (int i = 0; i < 28; ++i) SoundManager::PlaySound(clip, true);
    world.Run(3, 0.016f);
    for (int id = 0; id < 32; ++id)
        if (auto* a = SoundManager::GetAudio(id)) a->SetVolume(fading ? 0.0f : 1.0f, 1e6f, 1.0f);
    world.Step(0.016f);
    SoundManager& manager = SoundManager::instance();
    for (auto _ : state) manager.Update();
    state.counters["records"] = 32;
}

void BM_SoundManagerUpdate32Steady(benchmark::State& state) {
    UpdateActiveRecords(state, false);
}
void BM_SoundManagerUpdate32Fading(benchmark::State& state) {
    UpdateActiveRecords(state, true);
}
BENCHMARK(BM_SoundManagerUpdate32Steady)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SoundManagerUpdate32Fading)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
