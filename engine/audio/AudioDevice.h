#pragma once

#include "engine/loop/World.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class AudioListener;
class AudioSource;

// Where the sound of a World goes.
enum class AudioOutput : std::uint8_t {
    Default,   // the system's output; falls back to Silent (with one warning) when none opens
    Loopback,  // rendered into memory in step with the World's frames (tests, capture)
    Silent,    // no device is opened and nothing is mixed; sources still play for their
               // clip's length, timed by the frames (headless runs)
};

// The current World's OpenAL device and context, opened on first use and closed with the
// World. Every World has its own, so the context is made current before each use (cheap when
// it already is). In test runs (Platform::TestRun) the default choice is Loopback.
//
// Default output falls back, with one warning, when nothing can be heard: OpenAL's null backend
// (ALSOFT_DRIVERS=null) plays in real time into nothing; when no device opens at all, a
// loopback device that nobody listens to is used, timed by the frames; without even that,
// sources time their clips against the device clock. The game runs on the same either way.
//
// Each frame (render phase) the device places the sources relative to the listener, applies
// their distance attenuation and spatial blend, and with Loopback renders the frame's samples,
// so that Loopback and Silent playback advance in the World's real (unscaled) frame time and
// tests are deterministic.
class AudioDevice {
public:
    AudioDevice();
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // The current World's device, opened now if it is not yet open.
    static AudioDevice& Current();
    // Chooses the output of the current World's device before its first use. Throws
    // std::logic_error once the device is open. `frequency` and `channels` (1 or 2) apply to
    // Loopback.
    static void Configure(AudioOutput output, int frequency = 44100, int channels = 2);

    // What was actually opened: Default, or Silent after a fallback.
    AudioOutput output() const { return output_; }
    int frequency() const { return frequency_; }
    int channels() const { return channels_; }
    // Seconds of sound the device has produced: real time for Default, frame time otherwise.
    double clock() const;

    // Loopback: keeps every rendered frame from now on (interleaved floats, 1.0 = full scale).
    void StartCapture();
    std::vector<float> StopCapture();
    const std::vector<float>& captured() const { return capture_; }
    // Loopback: renders `frames` sample frames now, outside the frame loop, and returns them.
    std::vector<float> Render(int frames);

    // Engine internal: makes this device's context current; false when there is none (Silent).
    bool Bind();
    bool hasContext() const { return context_ != nullptr; }
    // Engine internal: a token that dies when the device closes (clips check it before freeing
    // their buffers).
    std::weak_ptr<const void> lifeToken() const { return life_; }
    void Register(AudioSource& source);
    void Unregister(AudioSource& source);
    void Register(AudioListener& listener);
    void Unregister(AudioListener& listener);
    // Pauses every playing source while the app is in the background, and resumes them.
    void SetSystemPaused(bool paused);
    bool systemPaused() const { return systemPaused_; }
    void TrackBuffer(unsigned buffer) { buffers_.push_back(buffer); }
    void ForgetBuffer(unsigned buffer);

private:
    void Open(AudioOutput wanted, int frequency, int channels);
    bool OpenLoopback(int frequency, int channels);
    void Close();
    void OnFrame();
    void RenderInto(std::vector<float>& out, int frames);

    AudioOutput wanted_ = AudioOutput::Default;
    bool configured_ = false;
    AudioOutput output_ = AudioOutput::Silent;
    bool open_ = false;
    int frequency_ = 44100;
    int channels_ = 2;
    void* device_ = nullptr;   // ALCdevice*
    void* context_ = nullptr;  // ALCcontext*
    bool loopback_ = false;
    void (*renderSamples_)(void*, void*, int) = nullptr;
    double frameClock_ = 0.0;
    double renderDebt_ = 0.0;  // fraction of a sample frame carried to the next frame
    double openedAt_ = 0.0;    // steady-clock seconds when a Default device opened
    bool capturing_ = false;
    std::vector<float> capture_;
    std::vector<float> scratch_;
    std::vector<AudioSource*> sources_;
    std::vector<AudioListener*> listeners_;
    std::vector<unsigned> buffers_;
    bool systemPaused_ = false;
    World::HookId hook_ = 0;
    World* world_ = nullptr;
    std::shared_ptr<const void> life_;
};

}  // namespace engine
