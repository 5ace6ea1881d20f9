/*
 * Plays one clip through an OpenAL source, called the voice, or times it against the device clock
 * when no voice can be had. Play() obtains the voice through EnsureVoice(), which registers with
 * the current device; from then on the device calls UpdateSpatial() each frame to set direction,
 * velocity and gain. Setters store a clamped value and pass it on only if a voice exists, while
 * ApplyAll() brings a new voice up to date. The device may close first, so its life token is
 * checked before a stored device pointer is relied on.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/assets/ComponentRegistry.h"

#include <AL/al.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
const EnumRegistrar<AudioRolloffMode> rolloffNames({{"Logarithmic", AudioRolloffMode::Logarithmic},
                                                    {"Linear", AudioRolloffMode::Linear}});

// Templates write the settings by these names; each goes through its setter so that it is
// clamped like a setting made in code.
const ComponentRegistrar<AudioSource> registrar("AudioSource", [](AudioSource& s, FieldReader& r) {
    // The locals start from the current settings, so handing back a value that was not changed
    // leaves that setting as it is.
    std::shared_ptr<AudioClip> clip = s.clip();
    bool loop = s.loop(), mute = s.mute(), playOnStart = s.playOnStart();
    float volume = s.volume(), pitch = s.pitch(), pan = s.panStereo(), blend = s.spatialBlend();
    float reverb = s.reverbZoneMix(), doppler = s.dopplerLevel(), spread = s.spread();
    float minDistance = s.minDistance(), maxDistance = s.maxDistance();
    int priority = s.priority();
    AudioRolloffMode rolloff = s.rolloffMode();
    r.Read("clip", clip)
        .Read("loop", loop)
        .Read("mute", mute)
        .Read("playOnStart", playOnStart)
        .Read("volume", volume)
        .Read("priority", priority)
        .Read("pitch", pitch)
        .Read("panStereo", pan)
        .Read("spatialBlend", blend)
        .Read("reverbZoneMix", reverb)
        .Read("dopplerLevel", doppler)
        .Read("spread", spread)
        .Read("rolloffMode", rolloff)
        .Read("minDistance", minDistance)
        .Read("maxDistance", maxDistance);
    s.SetClip(std::move(clip));
    s.SetLoop(loop);
    s.SetMute(mute);
    s.SetPlayOnStart(playOnStart);
    s.SetVolume(volume);
    s.SetPriority(priority);
    s.SetPitch(pitch);
    s.SetPanStereo(pan);
    s.SetSpatialBlend(blend);
    s.SetReverbZoneMix(reverb);
    s.SetDopplerLevel(doppler);
    s.SetSpread(spread);
    s.SetRolloffMode(rolloff);
    s.SetMinDistance(minDistance);
    s.SetMaxDistance(maxDistance);
});
}  // namespace

AudioSource::AudioSource() = default;

// OnDestroy() may already have run; it clears device_, so the second call does nothing.
AudioSource::~AudioSource() {
    OnDestroy();
}

// True means the voice exists and its context is current. After the device has changed, the old
// voice id is dropped without deletion, since it belonged to a context that is gone.
bool AudioSource::EnsureVoice() {
    if (!device_ || deviceToken_.expired()) {
        device_ = &AudioDevice::Current();
        deviceToken_ = device_->lifeToken();
        voice_ = 0;
        device_->Register(*this);
    }
    if (voice_) return device_->Bind();
    if (!device_->Bind()) return false;
    // Clears any earlier error, so the check below reports on alGenSources alone.
    alGetError();
    alGenSources(1, &voice_);
    // Creation can fail when OpenAL has no sources left; Play() then times the clip by the clock.
    if (alGetError() != AL_NO_ERROR) {
        voice_ = 0;
        return false;
    }
    // Positions are read as offsets from the listener, which is the form UpdateSpatial() produces.
    alSourcei(voice_, AL_SOURCE_RELATIVE, AL_TRUE);
    ApplyAll();
    return true;
}

void AudioSource::ApplyAll() {
    if (!voice_) return;
    alSourcei(voice_, AL_BUFFER, clip_ ? static_cast<ALint>(clip_->BufferFor(*device_)) : 0);
    alSourcei(voice_, AL_LOOPING, loop_ ? AL_TRUE : AL_FALSE);
    ApplyPitch();
    // A time step of 0 forces the gain to be sent even if the distance gain has not changed.
    UpdateSpatial(lastRelative_, 0.0f);
}

// The distance gain is kept apart from the volume, so a volume change reuses the last one: volume
// 0.5 at distance gain 0.4 gives 0.2.
void AudioSource::ApplyGain() {
    if (!voice_ || !device_->Bind()) return;
    alSourcef(voice_, AL_GAIN, mute_ ? 0.0f : volume_ * distanceGain_);
}

// Only the size of the pitch reaches OpenAL, so -2 plays forwards at double speed.
void AudioSource::ApplyPitch() {
    if (!voice_ || !device_->Bind()) return;
    alSourcef(voice_, AL_PITCH, std::abs(pitch_));
}

// Gives a gain from 0 to 1. With distances 2 and 10, a source 6 away gets 1 - 4/8 = 0.5 in linear
// mode and 2/6 = 0.33 in logarithmic mode; at 20 the results are 0 and 0.2.
float AudioSource::Attenuation(float distance) const {
    const float minD = minDistance_;
    // The two setters do not check each other, so a maximum below the minimum is raised here.
    const float maxD = std::max(maxDistance_, minD);
    if (rolloffMode_ == AudioRolloffMode::Linear) {
        // An empty range becomes a step, which avoids dividing by zero.
        if (maxD <= minD) return distance <= minD ? 1.0f : 0.0f;
        return std::clamp(1.0f - (distance - minD) / (maxD - minD), 0.0f, 1.0f);
    }
    // Inverse distance; beyond maxDistance the level stays where it was at maxDistance.
    const float d = std::clamp(distance, minD, maxD);
    // Possible only when both the minimum and the distance are 0, where the division would be 0/0.
    if (d <= 0.0f) return 1.0f;
    return std::min(1.0f, minD / d);
}

// Blends a flat, panned placement with the true direction. The position sent has length 1, so
// distance acts through the gain alone. Callers pass dt 0 to refresh the settings without a frame
// having passed.
void AudioSource::UpdateSpatial(const glm::vec3& relative, float dt) {
    const float blend = spatialBlend_;
    // A flat sound sits in front of the listener, moved sideways by its pan; OpenAL mixes a
    // source's direction with constant power.
    const float pan = panStereo_;
    // Stays on the unit circle: a pan of 0.6 gives (0.6, 0, -0.8).
    const glm::vec3 flat(pan, 0.0f, -std::sqrt(std::max(0.0f, 1.0f - pan * pan)));
    glm::vec3 position = flat;
    glm::vec3 velocity(0.0f);
    float gain = 1.0f;
    if (blend > 0.0f) {
        // Our frame is left-handed with +z forward; OpenAL's listener looks down −z.
        const glm::vec3 al(relative.x, relative.y, -relative.z);
        const float distance = glm::length(al);
        // A source at the listener's own position has no direction, so the flat one is used.
        glm::vec3 direction = distance > 1e-4f ? al / distance : flat;
        // A wide spread pulls the sound towards the middle of the listener's field.
        const float narrow = 1.0f - std::min(spread_, 180.0f) / 180.0f;
        direction = glm::mix(flat, direction, narrow);
        position = glm::mix(flat, direction, blend);
        // Opposite directions can cancel: a source straight behind with pan 0 and blend 0.5 gives
        // a zero vector, which cannot be normalized.
        if (glm::length(position) < 1e-4f) position = flat;
        position = glm::normalize(position);
        // Only the spatial share is attenuated: blend 0.5 with attenuation 0.2 gives 0.5 + 0.1 =
        // 0.6.
        gain = 1.0f - blend + blend * Attenuation(distance);
        // Needs a position from an earlier real frame; without one, the first update would look
        // like a sudden jump and bend the pitch.
        if (dt > 0.0f && hasLastRelative_ && dopplerLevel_ > 0.0f) {
            const glm::vec3 last(lastRelative_.x, lastRelative_.y, -lastRelative_.z);
            velocity = (al - last) / dt * dopplerLevel_ * blend;
        }
    }
    lastRelative_ = relative;
    hasLastRelative_ = dt > 0.0f || hasLastRelative_;
    const bool gainChanged = gain != distanceGain_;
    distanceGain_ = gain;
    if (!voice_) return;
    alSource3f(voice_, AL_POSITION, position.x, position.y, position.z);
    alSource3f(voice_, AL_VELOCITY, velocity.x, velocity.y, velocity.z);
    if (gainChanged || dt == 0.0f) ApplyGain();
}

// Stops before swapping, because OpenAL rejects a new buffer on a source that is playing or
// paused. The new clip does not start by itself.
void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    if (clip == clip_) return;
    Stop();
    clip_ = std::move(clip);
    if (voice_ && device_->Bind())
        alSourcei(voice_, AL_BUFFER, clip_ ? static_cast<ALint>(clip_->BufferFor(*device_)) : 0);
}

void AudioSource::SetLoop(bool loop) {
    if (loop == loop_) return;
    loop_ = loop;
    if (voice_ && device_->Bind()) alSourcei(voice_, AL_LOOPING, loop_ ? AL_TRUE : AL_FALSE);
}

void AudioSource::SetMute(bool mute) {
    if (mute == mute_) return;
    mute_ = mute;
    ApplyGain();
}

void AudioSource::SetVolume(float volume) {
    volume = std::clamp(volume, 0.0f, 1.0f);
    if (volume == volume_) return;
    volume_ = volume;
    ApplyGain();
}

void AudioSource::SetPriority(int priority) {
    priority_ = std::clamp(priority, 0, 256);
}

void AudioSource::SetPitch(float pitch) {
    pitch = std::clamp(pitch, -3.0f, 3.0f);
    if (pitch == pitch_) return;
    pitch_ = pitch;
    ApplyPitch();
}

void AudioSource::SetPanStereo(float pan) {
    panStereo_ = std::clamp(pan, -1.0f, 1.0f);
    // Uses the last known position, so the change is heard without waiting for the next frame.
    if (voice_ && device_->Bind()) UpdateSpatial(lastRelative_, 0.0f);
}

void AudioSource::SetSpatialBlend(float blend) {
    spatialBlend_ = std::clamp(blend, 0.0f, 1.0f);
    if (voice_ && device_->Bind()) UpdateSpatial(lastRelative_, 0.0f);
}

void AudioSource::SetReverbZoneMix(float mix) {
    reverbZoneMix_ = std::clamp(mix, 0.0f, 1.1f);
}
// Like the spread, rolloff and distance setters below, this only stores the value; the next
// UpdateSpatial() picks it up.
void AudioSource::SetDopplerLevel(float level) {
    dopplerLevel_ = std::clamp(level, 0.0f, 5.0f);
}
void AudioSource::SetSpread(float degrees) {
    spread_ = std::clamp(degrees, 0.0f, 360.0f);
}
void AudioSource::SetRolloffMode(AudioRolloffMode mode) {
    rolloffMode_ = mode;
}
void AudioSource::SetMinDistance(float distance) {
    minDistance_ = std::max(distance, 0.0f);
}
void AudioSource::SetMaxDistance(float distance) {
    maxDistance_ = std::max(distance, 0.01f);
}

// Always starts from the beginning, even if the clip is already playing, and cancels both kinds of
// pause.
void AudioSource::Play() {
    paused_ = false;
    systemPaused_ = false;
    if (!EnsureVoice()) {
        // No context (a silent device without OpenAL): time the clip against the clock.
        virtualPlaying_ = clip_ != nullptr;
        virtualStart_ = device_->clock();
        return;
    }
    alSourceStop(voice_);
    alSourceRewind(voice_);
    if (clip_) alSourcePlay(voice_);
}

void AudioSource::Stop() {
    paused_ = false;
    systemPaused_ = false;
    virtualPlaying_ = false;
    // The token is tested before device_ is used, as the pointer may outlive the device.
    if (voice_ && device_ && !deviceToken_.expired() && device_->Bind()) alSourceStop(voice_);
}

void AudioSource::Pause() {
    if (paused_ || !isPlaying()) return;
    paused_ = true;
    if (voice_ && device_->Bind()) {
        alSourcePause(voice_);
    } else if (virtualPlaying_) {
        virtualPausedAt_ = device_->clock();
    }
}

void AudioSource::UnPause() {
    if (!paused_) return;
    paused_ = false;
    if (voice_ && device_ && !deviceToken_.expired() && device_->Bind()) {
        if (!systemPaused_) {
            ALint state = 0;
            alGetSourcei(voice_, AL_SOURCE_STATE, &state);
            if (state == AL_PAUSED) alSourcePlay(voice_);
        }
    } else if (virtualPlaying_) {
        // Moves the start by the length of the pause: started at 10, paused at 12 and resumed at
        // 15, it becomes 13, so the clip is still 2 seconds in.
        virtualStart_ += device_->clock() - virtualPausedAt_;
    }
}

// systemPaused_ marks only the sources that were playing when the app went to the background, so
// those paused by the game stay paused on return.
void AudioSource::SystemPause(bool paused) {
    if (!voice_ && virtualPlaying_) {
        // A clip timed by the clock stands still while the app is in the background.
        if (paused && !paused_ && isPlaying()) {
            systemPaused_ = true;
            virtualSystemPausedAt_ = device_->clock();
        } else if (!paused && systemPaused_) {
            systemPaused_ = false;
            virtualStart_ += device_->clock() - virtualSystemPausedAt_;
        }
        return;
    }
    if (!voice_ || !device_->Bind()) return;
    if (paused) {
        ALint state = 0;
        alGetSourcei(voice_, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING) {
            alSourcePause(voice_);
            systemPaused_ = true;
        }
    } else if (systemPaused_) {
        systemPaused_ = false;
        if (!paused_) alSourcePlay(voice_);
    }
}

// A paused source counts as not playing. A voice reports its own end, while a clock-timed clip is
// over once the elapsed time exceeds its length.
bool AudioSource::isPlaying() const {
    if (paused_ || systemPaused_ || !device_ || deviceToken_.expired()) return false;
    if (voice_) {
        if (!device_->Bind()) return false;
        ALint state = 0;
        alGetSourcei(voice_, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING;
    }
    if (!virtualPlaying_ || !clip_) return false;
    if (loop_) return true;
    // A 3-second clip at pitch 1.5 ends after 2 seconds. The floor makes pitch 0 very slow instead
    // of endless.
    const double speed = std::max(std::abs(static_cast<double>(pitch_)), 1e-3);
    return (device_->clock() - virtualStart_) * speed < clip_->length();
}

float AudioSource::time() const {
    if (!device_ || deviceToken_.expired()) return 0.0f;
    if (voice_) {
        if (!device_->Bind()) return 0.0f;
        ALfloat seconds = 0.0f;
        alGetSourcef(voice_, AL_SEC_OFFSET, &seconds);
        return seconds;
    }
    if (!virtualPlaying_ || !clip_) return 0.0f;
    // During a pause the position is frozen at the moment the pause began.
    const double now = paused_         ? virtualPausedAt_
                       : systemPaused_ ? virtualSystemPausedAt_
                                       : device_->clock();
    const double t = now - virtualStart_;
    const double len = clip_->length();
    // After 7 seconds, a 3-second clip reads 1 when looping and stays at 3 otherwise.
    return static_cast<float>(loop_ && len > 0 ? std::fmod(t, len) : std::min(t, len));
}

void AudioSource::Start() {
    if (playOnStart_) Play();
}

// Unregistering matters even without a voice, as the device would otherwise keep a pointer to a
// destroyed source.
void AudioSource::OnDestroy() {
    if (device_ && !deviceToken_.expired()) {
        if (voice_ && device_->Bind()) {
            alSourceStop(voice_);
            alDeleteSources(1, &voice_);
        }
        device_->Unregister(*this);
    }
    voice_ = 0;
    device_ = nullptr;
}

}  // namespace engine
