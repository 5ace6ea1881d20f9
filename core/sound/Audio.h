#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/scene/Ref.h"

#include <memory>

namespace engine {
class AudioClip;
class GameObject;
}  // namespace engine

namespace Tavel::Core::Sound {

class SoundManager;

// One prepared or playing clip of the sound manager. Its playback source is made on the first
// play and destroyed when the record goes to the pool. Every setting is applied to the source
// as soon as it is set (and copied to a new source), clamped to its range.
// Records are owned by the manager: a pointer from a look-up stays valid while the record is
// active or pooled, but not past a scene load that drops it.
class Audio {
public:
    enum class AudioType { Music = 0, Sound = 1, UISound = 2 };

    // Takes the next ID from the counter. `sourceTransform` null: the manager's own object.
    Audio(AudioType audioType, std::shared_ptr<engine::AudioClip> clip, bool loop, bool persist,
          float volume, float fadeInValue, float fadeOutValue, engine::Transform* sourceTransform);

    int AudioID() const { return audioID_; }
    AudioType Type() const { return type_; }
    bool IsPlaying() const { return isPlaying_; }
    bool Paused() const { return paused_; }
    // Set by Stop until the fade-out reaches silence.
    bool Stopping() const { return stopping_; }
    // Set by the first per-frame update that finds a playback source.
    bool Activated() const { return activated_; }
    bool Pooled() const { return pooled_; }
    void SetPooled(bool pooled) { pooled_ = pooled; }
    // The current faded level, before the global volumes.
    float Volume() const { return volume_; }
    // None until the first play, and again once pooled.
    engine::AudioSource* AudioSource() const { return audioSource_.get(); }
    bool Persist() const { return persist_; }
    void SetPersist(bool persist) { persist_ = persist; }
    float FadeInSeconds() const { return fadeInSeconds_; }
    void SetFadeInSeconds(float seconds) { fadeInSeconds_ = seconds; }
    float FadeOutSeconds() const { return fadeOutSeconds_; }
    void SetFadeOutSeconds(float seconds) { fadeOutSeconds_ = seconds; }
    // The object the sound comes from; empty once that object is destroyed.
    engine::GameObject* SourceTransform() const { return sourceTransform_.get(); }

    const std::shared_ptr<engine::AudioClip>& Clip() const { return clip_; }
    void SetClip(std::shared_ptr<engine::AudioClip> clip);
    bool Loop() const { return loop_; }
    void SetLoop(bool loop);
    bool Mute() const { return mute_; }
    void SetMute(bool mute);
    int Priority() const { return priority_; }
    void SetPriority(int priority);  // 0 … 256
    float Pitch() const { return pitch_; }
    void SetPitch(float pitch);  // −3 … 3
    float StereoPan() const { return stereoPan_; }
    void SetStereoPan(float pan);  // −1 … 1
    float SpatialBlend() const { return spatialBlend_; }
    void SetSpatialBlend(float blend);  // 0 … 1
    float ReverbZoneMix() const { return reverbZoneMix_; }
    void SetReverbZoneMix(float mix);  // 0 … 1.1
    float DopplerLevel() const { return dopplerLevel_; }
    void SetDopplerLevel(float level);  // 0 … 5
    float Spread() const { return spread_; }
    void SetSpread(float spread);  // 0 … 360
    engine::AudioRolloffMode RolloffMode() const { return rolloffMode_; }
    void SetRolloffMode(engine::AudioRolloffMode mode);
    float Max3DDistance() const { return max3DDistance_; }
    void SetMax3DDistance(float distance);  // at least 0.01
    float Min3DDistance() const { return min3DDistance_; }
    void SetMin3DDistance(float distance);  // at least 0
    void Set3DDistances(float min, float max);

    // Plays at the volume given at creation.
    void Play();
    // Back from the pool if pooled, makes the source if needed, starts it and fades from the
    // current level to `volume` over FadeInSeconds.
    void Play(float volume);
    // Fades to silence over FadeOutSeconds, then stops.
    void Stop();
    void Pause();
    void UnPause();
    void Resume() { UnPause(); }
    // Fades to clamp01(volume) over FadeInSeconds when louder than the current target, else
    // FadeOutSeconds.
    void SetVolume(float volume);
    void SetVolume(float volume, float fadeSeconds);
    void SetVolume(float volume, float fadeSeconds, float startVolume);

    // One frame of fading and state tracking; run by the manager for every active record.
    void Update();
    // Destroys the playback source (pooling and scene loads).
    void DestroySource();

private:
    void CreateAudioSource();

    int audioID_;
    AudioType type_;
    bool isPlaying_ = false;
    bool paused_ = false;
    bool stopping_ = false;
    bool activated_ = false;
    bool pooled_ = false;
    float volume_ = 0.0f;
    engine::Ref<engine::AudioSource> audioSource_;
    bool hadSource_ = false;  // a source was made and not yet destroyed by us
    bool persist_;
    float fadeInSeconds_;
    float fadeOutSeconds_;
    engine::Ref<engine::GameObject> sourceTransform_;

    std::shared_ptr<engine::AudioClip> clip_;
    bool loop_;
    bool mute_ = false;
    int priority_ = 128;
    float pitch_ = 1.0f;
    float stereoPan_ = 0.0f;
    float spatialBlend_ = 0.0f;
    float reverbZoneMix_ = 1.0f;
    float dopplerLevel_ = 1.0f;
    float spread_ = 0.0f;
    engine::AudioRolloffMode rolloffMode_ = engine::AudioRolloffMode::Logarithmic;
    float max3DDistance_ = 500.0f;
    float min3DDistance_ = 1.0f;

    float targetVolume_;
    float initTargetVolume_;
    float tempFadeSeconds_ = -1.0f;
    float fadeInterpolater_ = 0.0f;
    float onFadeStartVolume_ = 0.0f;
};

}  // namespace Tavel::Core::Sound
