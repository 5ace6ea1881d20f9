/*
 * Plays a sine tone through AudioSource and checks the sound by the peak of rendered samples, and
 * the playback state by stepping a World for known times. Each fixture owns a World, and the audio
 * device lives and ends with it, so a test configures the output before anything asks for the
 * device. Position and listener changes reach the mix only through world.Step, which therefore
 * comes before Render wherever distance or direction matters.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioListener.h"
#include "engine/loop/World.h"
#include "engine/scene/GameObject.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

// Peak of the tone at full gain: amplitude 10000 on the 16-bit scale, about 0.305 as a float
// sample.
constexpr float kFull = 10000.0f / 32768.0f;

// A steady tone, so any window of the output shows the gain.
std::shared_ptr<AudioClip> Tone(float seconds, int rate = 44100) {
    std::vector<std::int16_t> s(static_cast<std::size_t>(seconds * rate));
    // A step of 0.05 radians gives a period of about 126 samples, so the windows measured below
    // each hold several whole waves and reach the true peak.
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<std::int16_t>(10000 * std::sin(static_cast<double>(i) * 0.05));
    return std::make_shared<AudioClip>("tone", std::move(s), 1, rate);
}

// from and to count frames, not samples: with two channels, frame 200 of channel 1 is v[401]. A
// short output ends the scan early, and an empty window gives 0.
float Peak(const std::vector<float>& v, std::size_t from, std::size_t to, int channel = 0,
           int channels = 1) {
    float peak = 0;
    for (std::size_t i = from; i < to && i * channels < v.size(); ++i)
        peak = std::max(peak, std::abs(v[i * channels + channel]));
    return peak;
}

struct Loopback : ::testing::Test {
    World world;
    void Open(int channels = 1) { AudioDevice::Configure(AudioOutput::Loopback, 44100, channels); }
    AudioSource* Source(std::shared_ptr<AudioClip> clip, glm::vec3 at = {}) {
        auto* go = GameObject::Create("source");
        go->transform().SetPosition(at);
        auto* s = go->AddComponent<AudioSource>();
        s->SetClip(std::move(clip));
        return s;
    }
};

TEST_F(Loopback, RendersTheClipSampleForSampleScaledByVolume) {
    Open();
    auto clip = Tone(0.1f);
    AudioSource* s = Source(clip);
    s->SetVolume(0.5f);
    s->Play();
    const std::vector<float> out = AudioDevice::Current().Render(1000);
    ASSERT_EQ(out.size(), 1000u);
    for (std::size_t i = 0; i < out.size(); ++i)
        ASSERT_NEAR(out[i], 0.5f * clip->data()[i] / 32768.0f, 1e-6f) << "sample " << i;
}

TEST_F(Loopback, GainFollowsMuteBlendAndRolloff) {
    Open();
    struct Case {
        const char* what;
        float blend;
        AudioRolloffMode mode;
        float distance;
        bool mute;
        float gain;
    };
    // With the default minDistance of 1 and the maxDistance of 10 set below, linear at 5.5 gives
    // (10 - 5.5) / (10 - 1) = 0.5. Half blend mixes the flat and the positioned gain: 0.5 * 1 +
    // 0.5 * 1/4 = 0.625.
    const Case cases[] = {
        {"2D ignores distance", 0.0f, AudioRolloffMode::Logarithmic, 8.0f, false, 1.0f},
        {"inverse distance", 1.0f, AudioRolloffMode::Logarithmic, 4.0f, false, 0.25f},
        {"inside min distance", 1.0f, AudioRolloffMode::Logarithmic, 0.5f, false, 1.0f},
        {"linear halfway", 1.0f, AudioRolloffMode::Linear, 5.5f, false, 0.5f},
        {"linear beyond max", 1.0f, AudioRolloffMode::Linear, 20.0f, false, 0.0f},
        {"half blend", 0.5f, AudioRolloffMode::Logarithmic, 4.0f, false, 0.625f},
        {"muted", 0.0f, AudioRolloffMode::Logarithmic, 0.0f, true, 0.0f},
    };
    for (const Case& c : cases) {
        AudioSource* s = Source(Tone(0.2f), {0, 0, c.distance});
        s->SetSpatialBlend(c.blend);
        s->SetRolloffMode(c.mode);
        s->SetMaxDistance(10.0f);
        s->SetMute(c.mute);
        s->SetLoop(true);
        s->Play();
        world.Step(0.02f);  // places the source
        const std::vector<float> out = AudioDevice::Current().Render(2000);
        // The window leaves out the first 500 frames, so only the level after the start of the
        // sound is compared.
        EXPECT_NEAR(Peak(out, 500, 2000), c.gain * kFull, 2e-3f) << c.what;
        // The source loops, so it has to go before the next case or its tone would add to that
        // case's peak.
        DestroyImmediate(&s->gameObject());
    }
}

TEST_F(Loopback, StereoPanMovesTheSoundAndTheListenerTurnsIt) {
    Open(2);
    auto* ear = GameObject::Create("ear");
    ear->AddComponent<AudioListener>();
    AudioSource* s = Source(Tone(0.2f));
    s->SetLoop(true);
    s->SetPanStereo(-1.0f);
    s->Play();
    world.Step(0.02f);
    std::vector<float> out = AudioDevice::Current().Render(1000);
    EXPECT_GT(Peak(out, 200, 1000, 0, 2), 4 * Peak(out, 200, 1000, 1, 2)) << "left pan";

    // A 3D source at +x is on the right; turned round, the listener hears it on the left.
    s->SetPanStereo(0.0f);
    s->SetSpatialBlend(1.0f);
    s->transform().SetPosition({1, 0, 0});
    world.Step(0.02f);
    out = AudioDevice::Current().Render(2000);
    EXPECT_GT(Peak(out, 1000, 2000, 1, 2), 2 * Peak(out, 1000, 2000, 0, 2)) << "source at +x";
    // Half a turn about the y axis points the listener's right side at -x, which leaves the
    // unmoved source on its left.
    ear->transform().SetRotation(glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0)));
    world.Step(0.02f);
    out = AudioDevice::Current().Render(2000);
    EXPECT_GT(Peak(out, 1000, 2000, 0, 2), 2 * Peak(out, 1000, 2000, 1, 2)) << "listener turned";
}

// The loopback device mixes every frame; silent output opens no device and mixes nothing,
// yet a source plays, pauses and ends on the same frames.
struct Outputs : Loopback, ::testing::WithParamInterface<AudioOutput> {};

TEST_P(Outputs, PlaybackStateFollowsTheFramesPauseAndTheBackground) {
    AudioDevice::Configure(GetParam());
    EXPECT_EQ(AudioDevice::Current().hasContext(), GetParam() == AudioOutput::Loopback);
    auto* ear = GameObject::Create("ear");
    ear->AddComponent<AudioListener>();
    AudioSource* s = Source(Tone(0.1f));
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    // Two frames play 0.04 s. The ten paused frames that follow would add 0.2 s if they counted,
    // more than the whole clip.
    world.Run(2, 0.02f);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(s->isPaused());
    world.Run(10, 0.02f);  // paused time does not count
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.04f, 1e-3f);

    // The application pause is separate from Pause: the source stops playing without being paused
    // by the game, and goes on by itself when the pause is lifted.
    world.SetApplicationPause(true);
    EXPECT_FALSE(s->isPlaying());
    world.Run(10, 0.02f);
    world.SetApplicationPause(false);
    EXPECT_TRUE(s->isPlaying());
    world.Run(2, 0.02f);
    EXPECT_TRUE(s->isPlaying());
    world.Run(2, 0.02f);  // 0.12 s played of a 0.1 s clip
    EXPECT_FALSE(s->isPlaying());
}

INSTANTIATE_TEST_SUITE_P(LoopbackAndSilent, Outputs,
                         ::testing::Values(AudioOutput::Loopback, AudioOutput::Silent));

TEST_F(Loopback, PlayOnStartAndAClipSharedAcrossWorlds) {
    auto clip = Tone(0.05f);
    {
        // The inner World becomes current when built, so the object is created in it; when the
        // block ends, the fixture's World is current again.
        World other;
        auto* go = GameObject::Create("a");
        auto* s = go->AddComponent<AudioSource>();
        s->SetClip(clip);
        s->SetPlayOnStart(true);
        EXPECT_FALSE(s->isPlaying());
        // Start runs inside Step, so the source plays only from here on; 0.01 s is too short to
        // end the 0.05 s clip.
        other.Step(0.01f);
        EXPECT_TRUE(s->isPlaying());
    }
    // The first World's device is gone with it; here the clip gets a buffer of its own.
    AudioSource* s = Source(clip);
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    world.Run(3, 0.02f);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(Loopback, ConfiguringAnOpenDeviceIsAnError) {
    // Asking for the device opens it, after which its output can no longer be chosen.
    AudioDevice::Current();
    EXPECT_THROW(AudioDevice::Configure(AudioOutput::Silent), std::logic_error);
}

}  // namespace
}  // namespace engine
