/*
 * Checks when ParticleSoundSystem starts its sound again, by stepping a world through one second
 * and watching the playback position. Restarts builds the object, runs the frames and returns
 * those with a restart; the test compares them for an interval taken from the emission rate, a
 * custom interval and a rate of zero.
 */
#include "core/sound/ParticleSoundSystem.h"

#include "engine/audio/AudioClip.h"
#include "engine/loop/World.h"
#include "engine/scene/GameObject.h"

#include <gtest/gtest.h>

namespace Tavel::Core::Sound {
namespace {

// The frame numbers (1-based, 1/16 s each) at which the sound was started again during one
// second, seen as its playback position going back to the beginning.
std::vector<int> Restarts(bool customInterval, float customIntervalValue, float rate) {
    engine::World world;
    auto* go = engine::GameObject::Create("Effect");
    // Kept inactive during setup, so the component starts with its fields already filled.
    go->SetActive(false);
    auto* effect = go->AddComponent<engine::ParticleSystem>();
    effect->rateOverTime = rate;
    auto* sound = go->AddComponent<engine::AudioSource>();
    // Three seconds of samples outlast the one-second run, so a drop in position means a restart,
    // not the clip's end.
    sound->SetClip(std::make_shared<engine::AudioClip>(
        "born", std::vector<std::int16_t>(44100 * 3, 500), 1, 44100));
    sound->SetLoop(true);
    sound->SetPlayOnStart(true);
    auto* pss = go->AddComponent<ParticleSoundSystem>();
    pss->particle = effect;
    pss->bornSound = sound;
    pss->customInterval = customInterval;
    pss->customIntervalValue = customIntervalValue;
    go->SetActive(true);
    EXPECT_FALSE(sound->loop());
    EXPECT_FALSE(sound->playOnStart());

    std::vector<int> restarts;
    float last = 0.0f;
    for (int frame = 1; frame <= 16; ++frame) {
        world.Step(1.0f / 16.0f);
        if (frame == 1) {
            EXPECT_TRUE(sound->isPlaying()) << "plays when it starts";
        }
        if (frame > 1 && sound->time() < last) restarts.push_back(frame);
        last = sound->time();
    }
    return restarts;
}

TEST(ParticleSoundSystem, PlaysAtStartAndThenOncePerEmissionInterval) {
    // Rate 4 gives 1/4 s, which is 4 frames.
    EXPECT_EQ(Restarts(false, 0.0f, 4.0f), (std::vector<int>{4, 8, 12, 16}));
    EXPECT_EQ(Restarts(true, 0.5f, 4.0f), (std::vector<int>{8, 16}));
    EXPECT_EQ(Restarts(false, 0.0f, 0.0f), std::vector<int>{}) << "no emission over time";
}

}  // namespace
}  // namespace Tavel::Core::Sound
