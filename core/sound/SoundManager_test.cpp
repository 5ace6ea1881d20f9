/*
 * Drives SoundManager inside a live engine World that is stepped by hand in frames of 0.02 s. The
 * play calls return an integer ID; a test runs some frames, looks the record up by that ID and
 * compares its volume, pool state or audio source with values worked out from the elapsed time.
 * Fades, global volumes and pooling take effect as frames run, so the number and place of the
 * Frames calls are part of what is tested. Captured log text covers the error paths.
 */
#include "core/sound/SoundManager.h"

#include "engine/assets/Assets.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioListener.h"
#include "engine/loop/World.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace Tavel::Core::Sound {
namespace {

using engine::AudioClip;

// Builds a mono 16-bit clip at 44100 samples per second, so 5 s gives 220500 samples and 0.05 s
// gives 2205. The peak of 8000 stays well inside the 16-bit limit of 32767.
std::shared_ptr<AudioClip> Tone(const char* name, float seconds) {
    std::vector<std::int16_t> s(static_cast<std::size_t>(seconds * 44100));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<std::int16_t>(8000 * std::sin(static_cast<double>(i) * 0.03));
    return std::make_shared<AudioClip>(name, std::move(s), 1, 44100);
}

// Each test gets a fresh world, log capture and set of clips. longA and longB are separate objects
// of equal length, which lets a test tell a repeat of one clip from a change of clip; shortClip
// ends within three frames.
struct SoundManagerTest : ::testing::Test {
    engine::World world;
    engine::LogCapture log;
    std::shared_ptr<AudioClip> longA = Tone("a", 5.0f), longB = Tone("b", 5.0f);
    std::shared_ptr<AudioClip> shortClip = Tone("short", 0.05f);
    void Frames(int n) { world.Run(n, 0.02f); }
};

TEST_F(SoundManagerTest, StartsOnFirstUseWithItsObjectListenerAndCatalogue) {
    EXPECT_EQ(SoundManager::CurrentMusicID(), -1);
    engine::GameObject& go = SoundManager::Gameobject();
    EXPECT_EQ(go.name, "SoundManager");
    EXPECT_NE(go.GetComponent<engine::AudioListener>(), nullptr);
    EXPECT_TRUE(SoundManager::IgnoreDuplicateMusic());
    EXPECT_FALSE(SoundManager::IgnoreDuplicateSounds());
    ASSERT_NE(SoundManager::audioLocalAssets(), nullptr);
    for (const char* key : {"win", "positive", "negative", "ouch", "snap"}) {
        EXPECT_NE(SoundManager::PlayLocalSound(key), -1) << key;
    }
    EXPECT_NE(SoundManager::PlayLocalMusic("title", true), -1);
    EXPECT_FALSE(log.ContainsFragment("not found"));
    // A manager already in the scene is used instead of a new one.
    engine::World other;
    auto* placed = engine::GameObject::Create("Placed")->AddComponent<SoundManager>();
    EXPECT_EQ(&SoundManager::instance(), placed);
}

// Sounds and music are looked up by kind: "win" plays as a sound in the test above but fails as
// music, and the log wording is "Local sound" for both.
TEST_F(SoundManagerTest, CatalogueMissesLogAndReturnMinusOne) {
    EXPECT_EQ(SoundManager::PlayLocalSound("nope"), -1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Local sound nope not found!"));
    EXPECT_EQ(SoundManager::PlayLocalMusic("win", false), -1);  // a sound key, not music
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Local sound win not found!"));
    EXPECT_EQ(SoundManager::PlayLocalSound("Win"), -1);  // keys match exactly
}

// Does without the fixture because each block needs a world of its own, whose manager first starts
// after the asset roots have been set.
TEST(SoundManagerCatalogue, MissingOrClipLessCatalogueEntries) {
    const auto dir = std::filesystem::temp_directory_path() / "flexrun_sound_catalogue";
    std::filesystem::remove_all(dir);
    {
        engine::World world;
        engine::LogCapture log;
        std::filesystem::create_directories(dir);
        engine::Assets::SetRoots({dir});
        SoundManager::instance();
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Can't find SoundLocalAssets"));
        EXPECT_EQ(SoundManager::PlayLocalSound("win"), -1);
        EXPECT_TRUE(log.Contains("Local sound win not found!"));
    }
    {
        // The second fallback path; an entry whose clip is null counts as missing.
        std::filesystem::create_directories(dir / "Sound");
        std::ofstream(dir / "Sound" / "SoundLocalAssets.asset.json")
            << R"({"type": "SoundLocalAssets", "soundLocalFiles": [
                   {"audioName": "mute", "audioClip": null}]})";
        engine::World world;
        engine::LogCapture log;
        engine::Assets::SetRoots({dir});
        EXPECT_EQ(SoundManager::PlayLocalSound("mute"), -1);
        // Without this error the catalogue file must have been found, so the miss comes from the
        // null clip alone.
        EXPECT_FALSE(log.Contains("Can't find SoundLocalAssets"));
        EXPECT_TRUE(log.Contains("Local sound mute not found!"));
    }
    std::filesystem::remove_all(dir);
}

TEST_F(SoundManagerTest, TwoPlaysOfOneSoundMakeTwoRecordsThatPlayTogether) {
    const int first = SoundManager::PlaySound(longA);
    const int second = SoundManager::PlaySound(longA);
    EXPECT_EQ(second, first + 1);
    Frames(2);
    Audio* a = SoundManager::GetSoundAudio(first);
    Audio* b = SoundManager::GetSoundAudio(second);
    ASSERT_TRUE(a && b);
    // Separate sources let the two plays overlap, each at its own position in the clip.
    EXPECT_NE(a->AudioSource(), b->AudioSource());
    EXPECT_TRUE(a->AudioSource()->isPlaying());
    EXPECT_TRUE(b->AudioSource()->isPlaying());
    EXPECT_EQ(SoundManager::GetAudio(longA), a);  // the first record in ID order

    // With duplicates ignored, a third play reuses the first record.
    SoundManager::SetIgnoreDuplicateSounds(true);
    EXPECT_EQ(SoundManager::PlaySound(longA), first);
}

TEST_F(SoundManagerTest, MusicDuplicateIsNotRestartedAndAnotherClipCrossFades) {
    const int a = SoundManager::PlayMusic(longA, 1.0f, true, false);  // fades in over 1 s
    Frames(25);
    Audio* music = SoundManager::GetMusicAudio(a);
    EXPECT_NEAR(music->Volume(), 0.5f, 1e-3f);
    // Duplicate music is ignored by default, so playing the current clip again hands back the
    // running record's ID.
    EXPECT_EQ(SoundManager::PlayMusic(longA), a);
    Frames(5);
    EXPECT_NEAR(music->Volume(), 0.6f, 1e-3f) << "the fade went on, not restarted";
    // 30 frames have passed, so the source stands near 0.6 s; a restart at the second PlayMusic
    // would have left it near 0.1 s.
    EXPECT_GT(music->AudioSource()->time(), 0.55f);

    // The last three numbers are the new record's 2 s fade-in, its 1 s fade-out and the 0.3 s in
    // which the current music fades away.
    const int b = SoundManager::PlayMusic(longB, 1.0f, true, false, 2.0f, 1.0f, 0.3f, nullptr);
    EXPECT_EQ(SoundManager::CurrentMusicID(), b);
    Frames(5);  // 0.1 s
    Audio* next = SoundManager::GetMusicAudio(b);
    // 0.1 s is a third of 0.3 s, so 0.6 has dropped by 0.2; the new music has reached 0.1 / 2 =
    // 0.05.
    EXPECT_NEAR(music->Volume(), 0.4f, 1e-3f) << "falls 0.6 → 0 over 0.3 s";
    EXPECT_NEAR(next->Volume(), 0.05f, 1e-3f) << "rises over its own 2 s";
    // Now 16 frames, or 0.32 s, have passed since the change. That is just beyond the 0.3 s
    // fade-out, and it leaves the new music at 0.32 / 2 = 0.16.
    Frames(11);
    EXPECT_FALSE(music->IsPlaying());
    EXPECT_TRUE(music->Pooled());
    EXPECT_TRUE(next->IsPlaying());

    // The cross-fade's duration became every music record's fade-out, the new one's too; with
    // −1 the current music then fades over that, its own FadeOutSeconds.
    EXPECT_FLOAT_EQ(next->FadeOutSeconds(), 0.3f);
    const int c = SoundManager::PlayMusic(longA);
    EXPECT_EQ(c, a) << "duplicate music comes back from the pool";
    EXPECT_FALSE(music->Pooled());
    Frames(5);
    // The fade starts from the 0.16 reached above, not from full volume, and 0.1 s of its 0.3 s is
    // over: 0.16 × 2/3 is about 0.107.
    EXPECT_NEAR(next->Volume(), 0.16f * (1.0f - 0.1f / 0.3f), 1e-3f);
}

TEST_F(SoundManagerTest, StopAllSoundsFadesEachOverItsOwnFadeOut) {
    const int quick = SoundManager::PlaySound(longA);
    const int slow = SoundManager::PlaySound(longB);
    Frames(1);
    // Must come before StopAllSounds, which goes by the fade-out each record holds at that moment.
    // One frame then gives 1 − 0.02 / 0.5 = 0.96.
    SoundManager::GetSoundAudio(slow)->SetFadeOutSeconds(0.5f);
    SoundManager::StopAllSounds();
    Frames(1);
    Audio* q = SoundManager::GetSoundAudio(quick);
    Audio* s = SoundManager::GetSoundAudio(slow);
    EXPECT_FALSE(q->IsPlaying()) << "a zero fade-out stops at the next frame";
    EXPECT_TRUE(q->Pooled());
    EXPECT_NEAR(s->Volume(), 0.96f, 1e-3f);
    EXPECT_TRUE(s->Stopping());
    // 24 frames are 0.48 s, still inside the 0.5 s fade; the three after them reach 0.54 s and end
    // it.
    Frames(23);
    EXPECT_TRUE(s->IsPlaying());
    Frames(3);
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_FALSE(s->Stopping());

    // StopSound and StopAll(fade) reach one record, and music with the given duration.
    const int one = SoundManager::PlaySound(longA);
    // With a zero fade-in the music is at full volume at once, so the 0.96 below comes from the
    // fade-out alone.
    const int music = SoundManager::PlayMusic(longB, 1.0f, true, false, 0.0f, 0.0f);
    Frames(1);
    SoundManager::StopSound(one);
    SoundManager::StopAll(0.5f);
    Frames(1);
    EXPECT_FALSE(SoundManager::GetSoundAudio(one)->IsPlaying());
    EXPECT_FLOAT_EQ(SoundManager::GetMusicAudio(music)->FadeOutSeconds(), 0.5f);
    EXPECT_NEAR(SoundManager::GetMusicAudio(music)->Volume(), 0.96f, 1e-3f);
}

// A source's level is the record's volume × the global volume of its kind × the overall global
// volume.
TEST_F(SoundManagerTest, GlobalVolumesScaleTheirKindFromTheNextFrame) {
    const int sound = SoundManager::PlaySound(longA, 0.8f);
    const int ui = SoundManager::PlayUISound(longA, 0.8f);
    const int music = SoundManager::PlayMusic(longB, 0.8f, true, false, 0.0f, 0.0f);
    Frames(1);
    SoundManager::SetGlobalSoundsVolume(0.5f);
    auto level = [](int id) { return SoundManager::GetAudio(id)->AudioSource()->volume(); };
    EXPECT_FLOAT_EQ(level(sound), 0.8f) << "not before the next frame";
    Frames(1);
    EXPECT_FLOAT_EQ(level(sound), 0.4f);
    EXPECT_FLOAT_EQ(level(ui), 0.8f);
    EXPECT_FLOAT_EQ(level(music), 0.8f);
    SoundManager::SetGlobalVolume(0.5f);
    SoundManager::SetGlobalUISoundsVolume(0.25f);
    Frames(1);
    // The sound is 0.8 × 0.5 × 0.5 = 0.2, the UI sound 0.8 × 0.25 × 0.5 = 0.1 and the music, whose
    // own global volume is untouched, 0.8 × 0.5 = 0.4.
    EXPECT_FLOAT_EQ(level(sound), 0.2f);
    EXPECT_FLOAT_EQ(level(ui), 0.1f);
    EXPECT_FLOAT_EQ(level(music), 0.4f);
}

TEST_F(SoundManagerTest, FinishedRecordsArePooledAndScenesDropThem) {
    const int sound = SoundManager::PlaySound(shortClip);
    const int prepared = SoundManager::PrepareSound(longA);
    const int kept = SoundManager::PlayMusic(longB, 1.0f, true, true);
    Frames(4);  // 0.08 s: the 0.05 s sound has ended
    Audio* pooled = SoundManager::GetSoundAudio(sound);
    ASSERT_NE(pooled, nullptr) << "still found in the pool";
    EXPECT_TRUE(pooled->Pooled());
    // A pooled record has given up its source, so code that keeps an Audio pointer must expect
    // null here.
    EXPECT_EQ(pooled->AudioSource(), nullptr);
    EXPECT_TRUE(SoundManager::GetSoundAudio(prepared)->Pooled()) << "prepared-only is pooled";
    EXPECT_EQ(SoundManager::GetMusicAudio(sound), nullptr) << "pooled records keep their kind";

    // Played again, a pooled record returns to its table with a fresh source.
    pooled->Play();
    EXPECT_FALSE(pooled->Pooled());
    EXPECT_NE(pooled->AudioSource(), nullptr);
    // One frame into a 0.05 s clip, this record and the replayed one are both still active when
    // the scene changes.
    const int again = SoundManager::PlaySound(shortClip);
    Frames(1);

    world.LoadScene("Next");
    Frames(1);
    EXPECT_EQ(SoundManager::GetSoundAudio(sound), nullptr);
    EXPECT_EQ(SoundManager::GetSoundAudio(again), nullptr);
    EXPECT_NE(SoundManager::GetSoundAudio(prepared), nullptr) << "never activated: kept";
    // This music was played with true as its fourth argument; it carries on through the scene
    // change on a source that is still playing.
    Audio* music = SoundManager::GetMusicAudio(kept);
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_TRUE(music->AudioSource()->isPlaying());
    EXPECT_TRUE(SoundManager::Gameobject().IsAlive());
}

TEST_F(SoundManagerTest, WithoutFocusRecordsKeepTheirPlayingState) {
    const int music = SoundManager::PlayMusic(longA, 1.0f, false, false);
    Frames(2);
    world.SetApplicationFocus(false);
    world.SetApplicationPause(true);  // the system pauses every source
    Audio* audio = SoundManager::GetMusicAudio(music);
    EXPECT_FALSE(audio->AudioSource()->isPlaying());
    // The source is silent, yet the record counts as playing. If a silent source were taken for a
    // finished clip, these ten frames would pool the record.
    Frames(10);
    EXPECT_TRUE(audio->IsPlaying());
    EXPECT_FALSE(audio->Pooled());
    world.SetApplicationPause(false);
    world.SetApplicationFocus(true);
    Frames(2);
    EXPECT_TRUE(audio->IsPlaying());
    EXPECT_TRUE(audio->AudioSource()->isPlaying());

    // Paused by the game, a record is not pooled either, and resumes where it was.
    SoundManager::PauseAll();
    Frames(5);
    EXPECT_TRUE(audio->Paused());
    EXPECT_FALSE(audio->Pooled());
    const float at = audio->AudioSource()->time();
    SoundManager::ResumeAll();
    Frames(1);
    EXPECT_TRUE(audio->AudioSource()->isPlaying());
    EXPECT_NEAR(audio->AudioSource()->time(), at + 0.02f, 1e-3f);
}

TEST_F(SoundManagerTest, MuteSwitchesReachActiveRecordsAndLaterPlays) {
    const int music = SoundManager::PlayMusic(longA);
    const int sound = SoundManager::PlaySound(longB);
    const int ui = SoundManager::PlayUISound(longB);
    SoundManager::SetMuteMusic(true);
    EXPECT_TRUE(SoundManager::GetAudio(music)->Mute());
    EXPECT_FALSE(SoundManager::GetAudio(sound)->Mute());
    SoundManager::SetMuteSound(true);
    EXPECT_TRUE(SoundManager::GetAudio(sound)->Mute());
    // UI sounds obey the sound switch too, checked here on the source itself.
    EXPECT_TRUE(SoundManager::GetAudio(ui)->AudioSource()->mute());
    SoundManager::SetMuteSound(false);
    const int later = SoundManager::PlaySound(shortClip);
    EXPECT_FALSE(SoundManager::GetAudio(later)->Mute());
    SoundManager::SetMuteMusic(false);
    SoundManager::SetMuteMusic(true);
    // longB has no music record yet, so the new record has to pick up the mute setting when it is
    // played.
    const int next = SoundManager::PlayMusic(longB);
    EXPECT_TRUE(SoundManager::GetAudio(next)->Mute());
}

// A null clip still yields an ID and a record; having nothing to play, the record is in the pool
// after one frame.
TEST_F(SoundManagerTest, NullClipIsLoggedPlayedSilentlyAndPooled) {
    const int id = SoundManager::PlaySound(nullptr);
    EXPECT_TRUE(log.ContainsFragment("clip is null"));
    ASSERT_NE(SoundManager::GetSoundAudio(id), nullptr);
    Frames(1);
    EXPECT_TRUE(SoundManager::GetSoundAudio(id)->Pooled());
}

TEST_F(SoundManagerTest, SettingsAreClampedAndSourceObjectsMake3DSounds) {
    auto* emitter = engine::GameObject::Create("Emitter");
    // Passing a transform puts the source on that object and makes the sound fully 3D; the last
    // clamping check shows that a sound played without one has a blend of 0.
    const int id = SoundManager::PlaySound(longA, 1.0f, false, &emitter->transform());
    Audio* a = SoundManager::GetSoundAudio(id);
    EXPECT_FLOAT_EQ(a->SpatialBlend(), 1.0f);
    EXPECT_EQ(a->AudioSource()->gameObject().name, "Emitter");
    // Each value lies outside its range and is pulled to the nearest bound: pitch 7 to 3, priority
    // −4 to 0, reverb mix 2 to 1.1, minimum distance −1 to 0 and maximum distance 0 to 0.01.
    a->SetPitch(7.0f);
    a->SetPriority(-4);
    a->SetReverbZoneMix(2.0f);
    a->Set3DDistances(-1.0f, 0.0f);
    EXPECT_FLOAT_EQ(a->AudioSource()->pitch(), 3.0f);
    EXPECT_EQ(a->Priority(), 0);
    EXPECT_FLOAT_EQ(a->ReverbZoneMix(), 1.1f);
    EXPECT_FLOAT_EQ(a->Min3DDistance(), 0.0f);
    EXPECT_FLOAT_EQ(a->AudioSource()->maxDistance(), 0.01f);
    EXPECT_FLOAT_EQ(SoundManager::GetAudio(SoundManager::PlaySound(longB))->SpatialBlend(), 0.0f);

    // The emitter goes away under a playing record: the record retires to the pool.
    engine::Destroy(emitter);
    Frames(2);
    EXPECT_TRUE(a->Pooled());
}

TEST_F(SoundManagerTest, SetVolumeFadesWithTheRightDuration) {
    const int id = SoundManager::PlayMusic(longA, 0.5f, true, false, 1.0f, 0.5f);
    Audio* a = SoundManager::GetMusicAudio(id);
    Frames(51);
    EXPECT_FLOAT_EQ(a->Volume(), 0.5f);
    a->SetVolume(3.0f);  // louder: fade-in time, target clamped to 1
    // Half of the 1 s fade from 0.5 to 1 gives 0.75, and the next 25 frames complete it.
    Frames(25);
    EXPECT_NEAR(a->Volume(), 0.75f, 1e-3f);
    Frames(25);
    a->SetVolume(0.0f);  // quieter: fade-out time
    // 0.24 s of the 0.5 s fade-out: 1 − 0.48 = 0.52.
    Frames(12);
    EXPECT_NEAR(a->Volume(), 0.52f, 1e-3f);
    // The 0.1 s is this fade's duration and the third argument its starting volume: one frame from
    // 0 gives 0.02 / 0.1 = 0.2, where a start from the current 0.52 would give about 0.62.
    a->SetVolume(1.0f, 0.1f, 0.0f);
    Frames(1);
    EXPECT_NEAR(a->Volume(), 0.2f, 1e-3f);
    // Fades run in real time: a stopped game clock does not hold them.
    engine::Time::SetTimeScale(0.0f);
    Frames(4);
    EXPECT_FLOAT_EQ(a->Volume(), 1.0f);
}

}  // namespace
}  // namespace Tavel::Core::Sound
