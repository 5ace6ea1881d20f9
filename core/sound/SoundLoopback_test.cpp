// What the player hears, sample for sample, through a mono loopback device.

#include "core/sound/SoundManager.h"
#include "engine/assets/Assets.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/loop/World.h"

#include <gtest/gtest.h>

namespace Tavel::Core::Sound {
namespace {

// The world is built before the constructor body runs, so it exists when the device is configured.
// With one channel, a captured float lines up with one clip sample.
struct SoundLoopback : ::testing::Test {
    engine::World world;
    SoundLoopback() { engine::AudioDevice::Configure(engine::AudioOutput::Loopback, 44100, 1); }
};

TEST_F(SoundLoopback, PositiveAtHalfVolumeIsHeardAtHalfAmplitude) {
    auto clip = engine::Assets::Load<engine::AudioClip>("Sounds/positive");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->frequency(), 44100);
    engine::AudioDevice& device = engine::AudioDevice::Current();
    device.StartCapture();
    SoundManager::PlaySound(clip, 0.5f);
    // The cast drops a partial frame and the 2 covers it with some tail: 0.51 s gives 25 + 2
    // frames, or 0.54 s.
    world.Run(static_cast<int>(clip->length() / 0.02f) + 2, 0.02f);
    const std::vector<float> out = device.StopCapture();
    ASSERT_GE(out.size(), clip->data().size());
    float peak = 0.0f;
    for (std::size_t i = 0; i < clip->data().size(); ++i) {
        ASSERT_NEAR(out[i], 0.5f * clip->data()[i] / 32768.0f, 1e-5f) << "sample " << i;
        peak = std::max(peak, std::abs(out[i]));
    }
    // Without this a silent clip would pass; at gain 0.5 the clip must exceed 0.6 of full scale.
    EXPECT_GT(peak, 0.3f);
    for (std::size_t i = clip->data().size(); i < out.size(); ++i) ASSERT_EQ(out[i], 0.0f);
}

TEST_F(SoundLoopback, WinFromTheCatalogueAtTheGlobalSoundsVolume) {
    engine::AudioDevice& device = engine::AudioDevice::Current();
    SoundManager::SetGlobalSoundsVolume(0.5f);
    device.StartCapture();
    const int id = SoundManager::PlayLocalSound("win");
    ASSERT_NE(id, -1);
    const auto& entry = SoundManager::audioLocalAssets()->SoundLocalFiles();
    // PlayLocalSound returned an ID, so the entry exists and has a clip.
    const auto it = std::find_if(entry.begin(), entry.end(),
                                 [](const AudioFile& f) { return f.audioName == "win"; });
    // An entry at volume 0.8 is expected at 0.4.
    const float gain = it->volume * 0.5f;
    const auto clip = it->audioClip;
    // Ten frames make 0.2 s, or 8820 samples at 44100 Hz, enough for the 8000 compared.
    world.Run(10, 0.02f);
    const std::vector<float> out = device.StopCapture();
    ASSERT_GE(out.size(), 8000u);
    for (std::size_t i = 0; i < 8000; ++i)
        ASSERT_NEAR(out[i], gain * clip->data()[i] / 32768.0f, 1e-5f) << "sample " << i;
}

}  // namespace
}  // namespace Tavel::Core::Sound
