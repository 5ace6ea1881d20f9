#pragma once

#include "core/sound/Audio.h"
#include "core/sound/SoundLocalAssets.h"
#include "engine/rx/Disposable.h"
#include "engine/scene/Component.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class AudioClip;
class GameObject;
class Transform;
}  // namespace engine

namespace Tavel::Core::Sound {

class SoundManager;

// Records of one kind by AudioID, in ID order.
using AudioTable = std::map<int, std::unique_ptr<Audio>>;

// The manager's process-wide state, one per World.
struct SoundManagerState {
    engine::Ref<SoundManager> instance;
    engine::Ref<engine::GameObject> gameobject;
    AudioTable musicAudio;
    AudioTable soundsAudio;
    AudioTable UISoundsAudio;
    AudioTable audioPool;  // finished records, their playback sources destroyed
    std::shared_ptr<SoundLocalAssets> audioLocalAssets;
    float globalVolume = 1.0f;
    float globalMusicVolume = 1.0f;
    float globalSoundsVolume = 1.0f;
    float globalUISoundsVolume = 1.0f;
    bool ignoreDuplicateMusic = true;
    bool ignoreDuplicateSounds = false;
    bool ignoreDuplicateUISounds = false;
    int currentMusicID = -1;
    bool _muteMusic = false;
    bool _muteSound = false;
    bool initialized = false;
    bool hasFocus = true;
    int audioCounter = 0;   // the next record's AudioID
    std::vector<int> walk;  // reused snapshot of a table's IDs during the per-frame walk
};

// Plays music, sounds and interface sounds for the whole app through static calls. The first
// call finds the manager component in the scene or makes a "SoundManager" object (with the
// app's audio listener) that survives scene loads. Each clip played or prepared gets an Audio
// record; finished records are pooled and reused when duplicates are ignored. Fades run in
// real time, so they go on while the game's time is paused. Main thread only.
class SoundManager final : public engine::Component {
public:
    using Clip = std::shared_ptr<engine::AudioClip>;
    using AudioType = Audio::AudioType;

    // The manager component, found or made on first use.
    static SoundManager& instance();
    static engine::GameObject& Gameobject();
    static SoundManagerState& State();

    static int PlayMusic(const Clip& clip);
    static int PlayMusic(const Clip& clip, float volume);
    static int PlayMusic(const Clip& clip, float volume, bool loop, bool persist);
    static int PlayMusic(const Clip& clip, float volume, bool loop, bool persist,
                         float fadeInSeconds, float fadeOutSeconds);
    // The current music fades out over currentMusicfadeOutSeconds (its own FadeOutSeconds when
    // that is 0 or less).
    static int PlayMusic(const Clip& clip, float volume, bool loop, bool persist,
                         float fadeInSeconds, float fadeOutSeconds,
                         float currentMusicfadeOutSeconds, engine::Transform* sourceTransform);
    static int PlaySound(const Clip& clip);
    static int PlaySound(const Clip& clip, float volume);
    static int PlaySound(const Clip& clip, bool loop);
    static int PlaySound(const Clip& clip, float volume, bool loop,
                         engine::Transform* sourceTransform);
    static int PlayUISound(const Clip& clip);
    static int PlayUISound(const Clip& clip, float volume);

    // Make (or, with duplicates ignored, find) a record without playing it.
    static int PrepareMusic(const Clip& clip);
    static int PrepareMusic(const Clip& clip, float volume);
    static int PrepareMusic(const Clip& clip, float volume, bool loop, bool persist);
    static int PrepareMusic(const Clip& clip, float volume, bool loop, bool persist,
                            float fadeInSeconds, float fadeOutSeconds);
    static int PrepareMusic(const Clip& clip, float volume, bool loop, bool persist,
                            float fadeInSeconds, float fadeOutSeconds,
                            engine::Transform* sourceTransform);
    static int PrepareSound(const Clip& clip);
    static int PrepareSound(const Clip& clip, float volume);
    static int PrepareSound(const Clip& clip, bool loop);
    static int PrepareSound(const Clip& clip, float volume, bool loop,
                            engine::Transform* sourceTransform);
    static int PrepareUISound(const Clip& clip);
    static int PrepareUISound(const Clip& clip, float volume);

    static int PrepareAudio(AudioType audioType, const Clip& clip, float volume, bool loop,
                            bool persist, float fadeInSeconds, float fadeOutSeconds,
                            float currentMusicfadeOutSeconds, engine::Transform* sourceTransform);
    static int PlayAudio(AudioType audioType, const Clip& clip, float volume, bool loop,
                         bool persist, float fadeInSeconds, float fadeOutSeconds,
                         float currentMusicfadeOutSeconds, engine::Transform* sourceTransform);

    // The catalogue's sound (or music) named `audioKey`; −1 and an error line when it has none.
    static int PlayLocalSound(const std::string& audioKey);
    // Fades in and out over one second when isFade, else switches at once.
    static int PlayLocalMusic(const std::string& audioKey, bool isFade);

    static void StopAll();
    static void StopAll(float musicFadeOutSeconds);
    static void StopAllMusic();
    static void StopAllMusic(float fadeOutSeconds);
    static void StopAllSounds();
    static void StopAllUISounds();
    static void StopSound(int soundID);
    // Stops every active record of the kind; a duration above 0 becomes its FadeOutSeconds.
    static void StopAllAudio(AudioType audioType, float fadeOutSeconds);
    static void StopAudio(AudioType audioType, int audioID, float fadeOutSeconds);

    static void PauseAll();
    static void PauseAllMusic();
    static void PauseAllSounds();
    static void PauseAllUISounds();
    static void ResumeAll();
    static void ResumeAllMusic();
    static void ResumeAllSounds();
    static void ResumeAllUISounds();
    // Records without a playback source yet are skipped.
    static void PauseAllAudio(AudioType audioType);
    static void ResumeAllAudio(AudioType audioType);

    // Looked up in the active tables, then the pool; nullptr when there is none.
    static Audio* GetAudio(int audioID);
    static Audio* GetMusicAudio(int audioID);
    static Audio* GetSoundAudio(int audioID);
    static Audio* GetUISoundAudio(int audioID);
    static Audio* GetAudio(const Clip& clip);
    static Audio* GetMusicAudio(const Clip& clip);
    static Audio* GetSoundAudio(const Clip& clip);
    static Audio* GetUISoundAudio(const Clip& clip);

    // Moves a pooled record back to its kind's table; false when the pool does not hold it.
    static bool RestoreAudioFromPool(AudioType audioType, int audioID);

    // Global levels, 1 at first; applied by the records at the next frame.
    static float GlobalVolume();
    static void SetGlobalVolume(float volume);
    static float GlobalMusicVolume();
    static void SetGlobalMusicVolume(float volume);
    static float GlobalSoundsVolume();
    static void SetGlobalSoundsVolume(float volume);
    static float GlobalUISoundsVolume();
    static void SetGlobalUISoundsVolume(float volume);
    static bool IgnoreDuplicateMusic();
    static void SetIgnoreDuplicateMusic(bool ignore);
    static bool IgnoreDuplicateSounds();
    static void SetIgnoreDuplicateSounds(bool ignore);
    static bool IgnoreDuplicateUISounds();
    static void SetIgnoreDuplicateUISounds(bool ignore);
    // Applies at once to the active records; pooled ones get it when played again.
    static bool MuteMusic();
    static void SetMuteMusic(bool mute);
    // Covers sounds and interface sounds.
    static bool MuteSound();
    static void SetMuteSound(bool mute);
    static int CurrentMusicID();
    // The catalogue in use; null when none was found.
    static const SoundLocalAssets* audioLocalAssets();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnApplicationFocus(bool focused) override;

private:
    static void Init();
    static AudioTable& TableOf(AudioType audioType);
    static float GlobalVolumeOf(AudioType audioType);
    static bool IgnoresDuplicates(AudioType audioType);
    static Audio* Find(AudioType audioType, int audioID);
    static Audio* Find(AudioType audioType, const Clip& clip);
    static void UpdateAllAudio(AudioTable& table);
    static void RemoveNonPersistAudio(AudioTable& table);
    void OnSceneLoaded(const std::string& sceneName);

    friend class Audio;
    engine::Disposable sceneLoaded_;
};

}  // namespace Tavel::Core::Sound
