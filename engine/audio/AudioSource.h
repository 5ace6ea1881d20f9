#pragma once

#include "engine/scene/Component.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>

namespace engine {

class AudioClip;
class AudioDevice;

// How a 3D sound fades with distance from the listener.
enum class AudioRolloffMode : std::uint8_t {
    Logarithmic,  // minDistance / distance: the natural inverse-distance fade
    Linear,       // from full at minDistance to silent at maxDistance
};

// Plays a clip from its object's position. Settings take effect at once, also while playing;
// each is clamped to its range when set. A spatial blend of 0 is a flat (2D) sound panned by
// panStereo; 1 is fully positioned by the object relative to the listener, with distance
// attenuation by rolloffMode between minDistance and maxDistance and a Doppler shift scaled by
// dopplerLevel. priority and reverbZoneMix are kept for templates; the mixer has no voice
// limit or reverb zones, so they do not change the sound. Reverse playback does not exist:
// a negative pitch plays forwards at its magnitude.
class AudioSource final : public Component {
public:
    AudioSource();
    ~AudioSource() override;

    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    // Changing the clip stops the source.
    void SetClip(std::shared_ptr<AudioClip> clip);
    bool loop() const { return loop_; }
    void SetLoop(bool loop);
    bool mute() const { return mute_; }
    void SetMute(bool mute);
    float volume() const { return volume_; }
    void SetVolume(float volume);  // 0 … 1
    int priority() const { return priority_; }
    void SetPriority(int priority);  // 0 … 256
    float pitch() const { return pitch_; }
    void SetPitch(float pitch);  // −3 … 3
    float panStereo() const { return panStereo_; }
    void SetPanStereo(float pan);  // −1 (left) … 1 (right)
    float spatialBlend() const { return spatialBlend_; }
    void SetSpatialBlend(float blend);  // 0 (2D) … 1 (3D)
    float reverbZoneMix() const { return reverbZoneMix_; }
    void SetReverbZoneMix(float mix);  // 0 … 1.1
    float dopplerLevel() const { return dopplerLevel_; }
    void SetDopplerLevel(float level);  // 0 … 5
    float spread() const { return spread_; }
    // 0 … 360 degrees; wider spreads pull a 3D sound towards the centre of the listener.
    void SetSpread(float degrees);
    AudioRolloffMode rolloffMode() const { return rolloffMode_; }
    void SetRolloffMode(AudioRolloffMode mode);
    float minDistance() const { return minDistance_; }
    void SetMinDistance(float distance);  // at least 0
    float maxDistance() const { return maxDistance_; }
    void SetMaxDistance(float distance);  // at least 0.01
    // Play when the component starts (before its first frame), as templates ask.
    bool playOnStart() const { return playOnStart_; }
    void SetPlayOnStart(bool play) { playOnStart_ = play; }

    // Plays the clip from its start (restarting it when playing); without a clip nothing plays.
    void Play();
    void Stop();
    void Pause();
    // Continues after Pause; does nothing unless paused.
    void UnPause();
    // Playing and not paused. Turns false once a non-looping clip has played to its end.
    bool isPlaying() const;
    bool isPaused() const { return paused_; }
    // Seconds into the clip.
    float time() const;

    // The gain and listener-relative position the mixer uses, worked out each frame by the
    // device (engine internal).
    void UpdateSpatial(const glm::vec3& relativePosition, float listenerDeltaSeconds);
    void SystemPause(bool paused);

    void Start() override;
    void OnDestroy() override;

private:
    friend class AudioDevice;
    bool EnsureVoice();
    void ApplyAll();
    void ApplyGain();
    void ApplyPitch();
    float Attenuation(float distance) const;

    std::shared_ptr<AudioClip> clip_;
    bool loop_ = false;
    bool mute_ = false;
    float volume_ = 1.0f;
    int priority_ = 128;
    float pitch_ = 1.0f;
    float panStereo_ = 0.0f;
    float spatialBlend_ = 0.0f;
    float reverbZoneMix_ = 1.0f;
    float dopplerLevel_ = 1.0f;
    float spread_ = 0.0f;
    AudioRolloffMode rolloffMode_ = AudioRolloffMode::Logarithmic;
    float minDistance_ = 1.0f;
    float maxDistance_ = 500.0f;
    bool playOnStart_ = false;

    AudioDevice* device_ = nullptr;
    std::weak_ptr<const void> deviceToken_;
    unsigned voice_ = 0;  // the OpenAL source, 0 until first played
    bool paused_ = false;
    bool systemPaused_ = false;
    float distanceGain_ = 1.0f;  // from the last spatial update
    glm::vec3 lastRelative_{0.0f};
    bool hasLastRelative_ = false;
    // Silent output without a context: playback is timed against the device clock.
    bool virtualPlaying_ = false;
    double virtualStart_ = 0.0;
    double virtualPausedAt_ = 0.0;
    double virtualSystemPausedAt_ = 0.0;
};

}  // namespace engine
