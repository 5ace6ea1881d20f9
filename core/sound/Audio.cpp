/*
 * Implements a sound record that outlives its playback source. Settings and the fade level are
 * kept in the record, so a source can be destroyed on pooling and rebuilt by the next Play. Play,
 * Stop and SetVolume only set up a fade by storing a target, a start level and a zeroed clock;
 * Update then moves the level each frame, writes it to the source and completes a pending stop.
 * SoundManager supplies the IDs, the default host object, the pool and the global volumes.
 */
#include "core/sound/Audio.h"

#include "core/sound/SoundManager.h"
#include "engine/audio/AudioClip.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

#include <algorithm>

namespace Tavel::Core::Sound {

// The current level starts at 0 whatever `volume` is, so the first Play fades in from silence.
Audio::Audio(AudioType audioType, std::shared_ptr<engine::AudioClip> clip, bool loop, bool persist,
             float volume, float fadeInValue, float fadeOutValue,
             engine::Transform* sourceTransform)
    : audioID_(SoundManager::State().audioCounter++),
      type_(audioType),
      persist_(persist),
      fadeInSeconds_(fadeInValue),
      fadeOutSeconds_(fadeOutValue),
      clip_(std::move(clip)),
      loop_(loop),
      targetVolume_(volume),
      initTargetVolume_(volume) {
    engine::GameObject& manager = SoundManager::Gameobject();
    engine::GameObject* source = sourceTransform ? &sourceTransform->gameObject() : &manager;
    sourceTransform_ = source;
    // A sound with an object of its own comes from that object.
    spatialBlend_ = source != &manager ? 1.0f : 0.0f;
}

void Audio::SetClip(std::shared_ptr<engine::AudioClip> clip) {
    clip_ = std::move(clip);
    if (auto* s = audioSource_.get()) s->SetClip(clip_);
}
void Audio::SetLoop(bool loop) {
    loop_ = loop;
    if (auto* s = audioSource_.get()) s->SetLoop(loop);
}
void Audio::SetMute(bool mute) {
    mute_ = mute;
    if (auto* s = audioSource_.get()) s->SetMute(mute);
}
void Audio::SetPriority(int priority) {
    priority_ = std::clamp(priority, 0, 256);
    if (auto* s = audioSource_.get()) s->SetPriority(priority_);
}
void Audio::SetPitch(float pitch) {
    pitch_ = std::clamp(pitch, -3.0f, 3.0f);
    if (auto* s = audioSource_.get()) s->SetPitch(pitch_);
}
void Audio::SetStereoPan(float pan) {
    stereoPan_ = std::clamp(pan, -1.0f, 1.0f);
    if (auto* s = audioSource_.get()) s->SetPanStereo(stereoPan_);
}
void Audio::SetSpatialBlend(float blend) {
    spatialBlend_ = std::clamp(blend, 0.0f, 1.0f);
    if (auto* s = audioSource_.get()) s->SetSpatialBlend(spatialBlend_);
}
void Audio::SetReverbZoneMix(float mix) {
    reverbZoneMix_ = std::clamp(mix, 0.0f, 1.1f);
    if (auto* s = audioSource_.get()) s->SetReverbZoneMix(reverbZoneMix_);
}
void Audio::SetDopplerLevel(float level) {
    dopplerLevel_ = std::clamp(level, 0.0f, 5.0f);
    if (auto* s = audioSource_.get()) s->SetDopplerLevel(dopplerLevel_);
}
void Audio::SetSpread(float spread) {
    spread_ = std::clamp(spread, 0.0f, 360.0f);
    if (auto* s = audioSource_.get()) s->SetSpread(spread_);
}
void Audio::SetRolloffMode(engine::AudioRolloffMode mode) {
    rolloffMode_ = mode;
    if (auto* s = audioSource_.get()) s->SetRolloffMode(mode);
}
void Audio::SetMax3DDistance(float distance) {
    max3DDistance_ = std::max(distance, 0.01f);
    if (auto* s = audioSource_.get()) s->SetMaxDistance(max3DDistance_);
}
void Audio::SetMin3DDistance(float distance) {
    min3DDistance_ = std::max(distance, 0.0f);
    if (auto* s = audioSource_.get()) s->SetMinDistance(min3DDistance_);
}
void Audio::Set3DDistances(float min, float max) {
    SetMin3DDistance(min);
    SetMax3DDistance(max);
}

void Audio::Play() {
    // Uses the creation volume and not targetVolume_, which Stop sets to 0 and SetVolume changes.
    Play(initTargetVolume_);
}

// Starts the source at once but leaves the level where it is; the change in volume happens in
// Update.
void Audio::Play(float volume) {
    if (pooled_) {
        // If the manager cannot restore the record, nothing about it changes and nothing plays.
        if (!SoundManager::RestoreAudioFromPool(type_, audioID_)) return;
        pooled_ = false;
    }
    // Also true when the earlier source was destroyed together with its object, so a replay then
    // gets a new one.
    if (!audioSource_) CreateAudioSource();
    audioSource_->Play();
    isPlaying_ = true;
    targetVolume_ = volume;
    fadeInterpolater_ = 0.0f;
    onFadeStartVolume_ = volume_;
}

void Audio::CreateAudioSource() {
    engine::GameObject* host = sourceTransform_.get();
    // The object the sound came from may be gone by now; the manager's object then hosts the
    // source.
    if (!host) host = &SoundManager::Gameobject();
    auto* s = host->AddComponent<engine::AudioSource>();
    s->SetClip(clip_);
    s->SetLoop(loop_);
    s->SetMute(mute_);
    // The level before global volumes; Update multiplies those in on its next run.
    s->SetVolume(volume_);
    s->SetPriority(priority_);
    s->SetPitch(pitch_);
    s->SetPanStereo(stereoPan_);
    s->SetSpatialBlend(spatialBlend_);
    s->SetReverbZoneMix(reverbZoneMix_);
    s->SetDopplerLevel(dopplerLevel_);
    s->SetSpread(spread_);
    s->SetRolloffMode(rolloffMode_);
    s->SetMaxDistance(max3DDistance_);
    s->SetMinDistance(min3DDistance_);
    audioSource_ = s;
    hadSource_ = true;
}

void Audio::DestroySource() {
    if (auto* s = audioSource_.get()) {
        s->Stop();
        engine::Destroy(s);
    }
    audioSource_.reset();
    // Cleared so that Update does not take this deliberate removal for a source lost with its
    // object.
    hadSource_ = false;
}

// Leaves the source running. Update stops it once the level reaches exactly 0, which is on its
// next run if the level is 0 already.
void Audio::Stop() {
    targetVolume_ = 0.0f;
    stopping_ = true;
    fadeInterpolater_ = 0.0f;
    onFadeStartVolume_ = volume_;
}

void Audio::Pause() {
    if (auto* s = audioSource_.get()) s->Pause();
    paused_ = true;
}

void Audio::UnPause() {
    if (auto* s = audioSource_.get()) s->UnPause();
    paused_ = false;
}

void Audio::SetVolume(float volume) {
    const float target = std::clamp(volume, 0.0f, 1.0f);
    // Must come before targetVolume_ is overwritten, since it compares with the old target and not
    // the current level. With a target of 0.5 and a level of 0.2 on the way up, a request for 0.4
    // uses fadeOutSeconds_ although the level still rises.
    tempFadeSeconds_ = target > targetVolume_ ? fadeInSeconds_ : fadeOutSeconds_;
    targetVolume_ = target;
    fadeInterpolater_ = 0.0f;
    onFadeStartVolume_ = volume_;
}

void Audio::SetVolume(float volume, float fadeSeconds) {
    targetVolume_ = std::clamp(volume, 0.0f, 1.0f);
    // A value of 0 makes the next Update jump to the target. Exactly -1 means "not set", so Update
    // picks the record's own fade time.
    tempFadeSeconds_ = fadeSeconds;
    fadeInterpolater_ = 0.0f;
    onFadeStartVolume_ = volume_;
}

void Audio::SetVolume(float volume, float fadeSeconds, float startVolume) {
    targetVolume_ = std::clamp(volume, 0.0f, 1.0f);
    tempFadeSeconds_ = fadeSeconds;
    fadeInterpolater_ = 0.0f;
    // The fade is computed from this level instead of the current one; volume_ itself is not
    // touched until Update.
    onFadeStartVolume_ = startVolume;
}

void Audio::Update() {
    engine::AudioSource* source = audioSource_.get();
    if (!source) {
        // Its object was destroyed under it: nothing can play, so let the manager pool it.
        if (hadSource_) {
            // Makes the reset happen once per lost source. A record that has not been played yet
            // has this flag false and is left alone.
            hadSource_ = false;
            isPlaying_ = paused_ = stopping_ = false;
        }
        return;
    }
    activated_ = true;
    // Exact comparison works because a finished fade assigns the target itself. Clearing the
    // temporary duration here limits it to a single fade.
    if (volume_ == targetVolume_) {
        tempFadeSeconds_ = -1.0f;
    } else {
        // Unscaled time keeps fades moving while the game's time scale is 0.
        fadeInterpolater_ += engine::Time::unscaledDeltaTime();
        const float duration = tempFadeSeconds_ != -1.0f ? tempFadeSeconds_
                               : volume_ > targetVolume_ ? fadeOutSeconds_
                                                         : fadeInSeconds_;
        // Going from 0 to 0.8 over 2 s, 0.5 s gives t = 0.25 and a level of 0.2. A duration of 0
        // or less skips the division and ends the fade now.
        const float t = duration > 0.0f ? fadeInterpolater_ / duration : 1.0f;
        volume_ = t >= 1.0f ? targetVolume_
                            : onFadeStartVolume_ + (targetVolume_ - onFadeStartVolume_) * t;
    }
    const SoundManagerState& state = SoundManager::State();
    // The globals scale only what the source gets: a level of 0.5 with globals 0.8 and 0.5 plays
    // at 0.2, while volume_ stays 0.5 and later fades are unaffected.
    source->SetVolume(volume_ * SoundManager::GlobalVolumeOf(type_) * state.globalVolume);
    if (volume_ == 0.0f && stopping_) {
        source->Stop();
        stopping_ = isPlaying_ = paused_ = false;
    }
    // In the background the system pauses the sources; the records keep their state.
    const bool playing = source->isPlaying();
    // This is how a clip that ran to its end clears isPlaying_.
    if (playing != isPlaying_ && state.hasFocus) isPlaying_ = playing;
}

}  // namespace Tavel::Core::Sound
