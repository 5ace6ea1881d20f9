/*
 * Steps a world in frames of 0.02 s and checks on which side of the delay the source begins to
 * play. The fixture builds a delayed source in code, and the last test builds one from a template
 * file written to a temporary folder. Between them the tests cover a single wait, a restarted
 * wait, a slowed time scale and a source destroyed while the routine is waiting. Frame counts are
 * chosen to land clearly before or after the delay, not on it.
 */
#include "core/sound/AudioSoundDelay.h"

#include "engine/assets/Assets.h"
#include "engine/assets/Prefab.h"
#include "engine/audio/AudioClip.h"
#include "engine/loop/World.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace Tavel::Core::Sound {
namespace {

struct AudioSoundDelayTest : ::testing::Test {
    engine::World world;
    engine::GameObject* go = nullptr;
    engine::AudioSource* source = nullptr;
    AudioSoundDelay* delay = nullptr;

    // Built inactive and then switched on, as a template copy comes to life.
    void Make(float seconds) {
        go = engine::GameObject::Create("Delayed");
        go->SetActive(false);
        source = go->AddComponent<engine::AudioSource>();
        // 44100 mono samples at 44100 Hz last one second, so the clip is still sounding when the
        // tests check it a frame or so after it starts.
        source->SetClip(std::make_shared<engine::AudioClip>(
            "c", std::vector<std::int16_t>(44100, 1000), 1, 44100));
        source->SetPlayOnStart(true);
        delay = go->AddComponent<AudioSoundDelay>();
        // Has to be set before activation, because OnEnable returns without starting a wait when
        // there is no source.
        delay->audioSource = source;
        delay->delayTime = seconds;
        go->SetActive(true);
    }
};

TEST_F(AudioSoundDelayTest, PlaysOnceTheDelayHasPassedInGameTime) {
    Make(0.3f);
    EXPECT_FALSE(source->playOnStart());
    // 14 frames make 0.28 s, and the 2 further ones below make 0.32 s, just past the delay.
    world.Run(14, 0.02f);
    EXPECT_FALSE(source->isPlaying()) << "not on start, not before 0.3 s";
    world.Run(2, 0.02f);
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioSoundDelayTest, EachEnableRestartsTheWaitAndTimeScaleStretchesIt) {
    Make(0.2f);
    world.Run(6, 0.02f);
    delay->SetEnabled(false);
    delay->SetEnabled(true);  // the pending wait is dropped and a new one begins
    // 0.12 s before the restart plus 0.12 s after it exceed the 0.2 s delay, so silence here
    // proves the first wait was dropped. Five more frames bring the new wait to 0.22 s.
    world.Run(6, 0.02f);
    EXPECT_FALSE(source->isPlaying());
    world.Run(5, 0.02f);
    EXPECT_TRUE(source->isPlaying());

    source->Stop();
    engine::Time::SetTimeScale(0.5f);
    go->SetActive(false);
    go->SetActive(true);
    world.Run(15, 0.02f);  // 0.15 s of game time
    EXPECT_FALSE(source->isPlaying());
    // Adds 0.07 s of game time at half speed, for 0.22 s in total.
    world.Run(7, 0.02f);
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioSoundDelayTest, ASourceGoneBeforeTheDelayEndsIsSkipped) {
    engine::LogCapture log;
    Make(0.1f);
    engine::DestroyImmediate(source);
    // Runs 0.2 s, well past the 0.1 s delay, so the routine does resume and has to find the source
    // gone.
    world.Run(10, 0.02f);
    EXPECT_FALSE(log.ContainsFragment("threw")) << "the routine must not touch the dead source";
}

TEST_F(AudioSoundDelayTest, ReadsItsFieldsAndTheSourcesFromATemplate) {
    const auto dir = std::filesystem::temp_directory_path() / "flexrun_sound_delay";
    std::filesystem::create_directories(dir / "Prefabs");
    // The folder must exist first, as ofstream does not create it. The temporary stream closes at
    // the end of this statement, so the file is complete before it is loaded.
    std::ofstream(dir / "Prefabs" / "Chime.prefab.json") << R"({
        "name": "Chime",
        "components": [
            {"type": "AudioSource", "clip": "Sounds/snap", "playOnStart": true, "volume": 0.7,
             "pitch": 9, "rolloffMode": "Linear", "maxDistance": 40},
            {"type": "AudioSoundDelay", "audioSource": "", "delayTime": 0.1}
        ]})";
    // The first root holds the template just written; the second is the build's asset folder.
    engine::Assets::SetRoots({dir, FLEXRUN_BUILD_ASSETS_DIR});
    auto prefab = engine::Assets::Load<engine::Prefab>("Prefabs/Chime");
    ASSERT_NE(prefab, nullptr);
    engine::GameObject* chime = engine::Instantiate(*prefab);
    auto* s = chime->GetComponent<engine::AudioSource>();
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->clip(), nullptr);
    EXPECT_EQ(s->clip()->name(), "snap");
    EXPECT_FLOAT_EQ(s->volume(), 0.7f);
    EXPECT_FLOAT_EQ(s->pitch(), 3.0f) << "clamped like a setting made in code";
    EXPECT_EQ(s->rolloffMode(), engine::AudioRolloffMode::Linear);
    EXPECT_FLOAT_EQ(s->maxDistance(), 40.0f);
    // The template asks for true; AudioSoundDelay's Awake has switched it off.
    EXPECT_FALSE(s->playOnStart());
    // 0.08 s, then 0.12 s after the next two frames, on either side of the 0.1 s delay.
    world.Run(4, 0.02f);
    EXPECT_FALSE(s->isPlaying());
    world.Run(2, 0.02f);
    EXPECT_TRUE(s->isPlaying());
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace Tavel::Core::Sound
