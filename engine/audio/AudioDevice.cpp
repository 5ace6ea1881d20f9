/*
 * Opens an OpenAL output for the current World, falls back step by step when none is available,
 * and advances sound once per rendered frame. Current() opens the device lazily with the choice
 * left by Configure(), and Open() hooks OnFrame() into the World. OnFrame() places the registered
 * sources relative to the newest listener before a loopback device mixes, so the samples use that
 * frame's positions. Sources and listeners are held as plain pointers and must unregister before
 * they die. Close() releases the OpenAL objects and expires the life token that sources check.
 */
#include "engine/audio/AudioDevice.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/ProcessState.h"
#include "engine/scene/GameObject.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

namespace engine {
namespace {

constexpr const char* kTag = "Audio";

// Reads a clock that system time changes do not move; only differences between two readings mean
// anything.
double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

ALCdevice* Dev(void* p) {
    return static_cast<ALCdevice*>(p);
}
ALCcontext* Ctx(void* p) {
    return static_cast<ALCcontext*>(p);
}

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
// While OpenAL looks for an output, on the thread that asks: on a machine without a sound card
// ALSA explains at length why it has none ("Unknown PCM default" and its causes).
thread_local bool tLookingForOutput = false;
// Stays null until QuietSoundLibraries() finds the symbol, so AlsaMessage() tests it before
// calling.
const char* (*gAlsaError)(int) = nullptr;  // snd_strerror

// ALSA's messages: while an output is looked for they go to the log as information (shown
// with --verbose), as the warning that follows says what they mean; at any other time they
// are printed as ALSA prints them.
void AlsaMessage(const char* file, int line, const char* function, int err, const char* fmt,
                 ...) {
    // Longer messages are cut to fit, terminator included.
    char text[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    // An error code of 0 carries no reason, so the message then stands alone.
    const char* why = err && gAlsaError ? gAlsaError(err) : nullptr;
    if (tLookingForOutput) {
        Log::Info(kTag, std::string("ALSA: ") + text + (why ? std::string(": ") + why : ""));
        return;
    }
    std::fprintf(stderr, "ALSA lib %s:%i:(%s) %s%s%s\n", file, line, function, text,
                 why ? ": " : "", why ? why : "");
}
#endif

// The sound libraries' own chatter on stderr when no output opens: OpenAL Soft's errors
// unless its log level is set, and ALSA's through AlsaMessage. Once per process.
void QuietSoundLibraries() {
    // A second thread arriving here waits until the first has finished, so no output is opened
    // before the handler is in place.
    static std::once_flag once;
    std::call_once(once, [] {
        // The last argument 0 keeps a level that the user has already set in the environment.
        setenv("ALSOFT_LOGLEVEL", "0", 0);
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
        // The library OpenAL loads for ALSA, loaded first (and kept) to take its messages.
        void* alsa = dlopen("libasound.so.2", RTLD_LAZY);
        // Without ALSA there are no messages to redirect. When it is found, the handle is never
        // closed, which keeps the looked-up function pointers valid.
        if (!alsa) return;
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        gAlsaError = reinterpret_cast<const char* (*)(int)>(dlsym(alsa, "snd_strerror"));
        if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
            set(&AlsaMessage);
#endif
    });
}

// Opens the system's output, its libraries' complaints kept off the terminal.
ALCdevice* OpenOutput() {
    QuietSoundLibraries();
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    // Raised only around the open call, so ALSA messages from this thread at other times still
    // reach stderr.
    tLookingForOutput = true;
    ALCdevice* dev = alcOpenDevice(nullptr);
    tLookingForOutput = false;
    return dev;
#else
    return alcOpenDevice(nullptr);
#endif
}

}  // namespace

AudioDevice::AudioDevice() = default;

AudioDevice::~AudioDevice() {
    Close();
}

AudioDevice& AudioDevice::Current() {
    AudioDevice& device = ProcessState::Current().Get<AudioDevice>();
    if (!device.open_) {
        AudioOutput wanted = device.wanted_;
        // An explicit Configure() wins even in a test run; only an unconfigured device is switched
        // to loopback.
        if (!device.configured_) {
            if (Platform::TestRun()) wanted = AudioOutput::Loopback;
        }
        device.Open(wanted, device.frequency_, device.channels_);
    }
    return device;
}

// Only stores the choice, which Current() applies later. All checks come before the first
// assignment, so a call that throws leaves the earlier settings intact.
void AudioDevice::Configure(AudioOutput output, int frequency, int channels) {
    AudioDevice& device = ProcessState::Current().Get<AudioDevice>();
    if (device.open_)
        throw std::logic_error("the audio device is already open: configure it before any sound");
    if (channels != 1 && channels != 2)
        throw std::invalid_argument("audio output channels must be 1 or 2");
    if (frequency <= 0) throw std::invalid_argument("audio output rate must be positive");
    device.wanted_ = output;
    device.configured_ = true;
    device.frequency_ = frequency;
    device.channels_ = channels;
}

// Marks the device open before trying any output, so each way out, including the silent ones,
// leaves it open and Current() does not try again.
void AudioDevice::Open(AudioOutput wanted, int frequency, int channels) {
    open_ = true;
    // The pointed-to value is irrelevant; what counts is that weak pointers to it expire when
    // Close() resets it.
    life_ = std::make_shared<char>(0);
    frequency_ = frequency;
    channels_ = channels;
    world_ = World::CurrentOrNull();
    // Without a World there is no hook, so OnFrame() never runs and the frame clock moves only
    // through Render().
    if (world_) hook_ = world_->AddHook(World::Phase::Render, [this] { OnFrame(); });

    if (wanted == AudioOutput::Silent) {
        // No OpenAL device or context at all: nothing is mixed, and sources time their clips
        // against the frame clock.
        output_ = AudioOutput::Silent;
        return;
    }
    if (wanted == AudioOutput::Default) {
        if (ALCdevice* dev = OpenOutput()) {
            if (ALCcontext* ctx = alcCreateContext(dev, nullptr)) {
                device_ = dev;
                context_ = ctx;
                const ALCchar* name = alcGetString(dev, ALC_DEVICE_SPECIFIER);
                ALCint rate = 0;
                alcGetIntegerv(dev, ALC_FREQUENCY, 1, &rate);
                // The rate the device really runs at replaces the requested one.
                if (rate > 0) frequency_ = rate;
                openedAt_ = SteadySeconds();
                Bind();
                // OpenAL applies no distance gain of its own; AudioSource works it out and sends
                // it as part of the source gain.
                alDistanceModel(AL_NONE);
                const char* drivers = std::getenv("ALSOFT_DRIVERS");
                // The context is kept here and loopback_ stays false, which is how clock() knows
                // to use real time although the output is Silent.
                if ((name && std::strcmp(name, "No Output") == 0) ||
                    (drivers && std::strcmp(drivers, "null") == 0)) {
                    // OpenAL's null backend: sources run in real time, nothing is heard.
                    output_ = AudioOutput::Silent;
                    Log::Warning(kTag, "no audio output device: playing silently");
                } else {
                    output_ = AudioOutput::Default;
                }
                return;
            }
            // The device opened but gave no context, so it is closed before the fallback opens
            // another.
            alcCloseDevice(dev);
        }
        Log::Warning(kTag, "no audio output device: playing silently");
        // The result may be ignored: on failure context_ stays null and OnFrame() advances the
        // clock by itself.
        OpenLoopback(frequency, channels);  // a loopback nobody listens to keeps sources timed
        output_ = AudioOutput::Silent;
        return;
    }
    if (OpenLoopback(frequency, channels)) {
        output_ = wanted;
        return;
    }
    if (wanted == AudioOutput::Loopback)
        Log::Warning(kTag, "OpenAL has no loopback device: playing silently");
    output_ = AudioOutput::Silent;
}

// Members are assigned only after every step has succeeded, and each failure closes what was
// opened, so false leaves the device without a context and the caller free to choose another
// output.
bool AudioDevice::OpenLoopback(int frequency, int channels) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open || !supported || !render) return false;
    ALCdevice* dev = open(nullptr);
    if (!dev) return false;
    const ALCint layout = channels == 1 ? ALC_MONO_SOFT : ALC_STEREO_SOFT;
    if (!supported(dev, frequency, layout, ALC_FLOAT_SOFT)) {
        alcCloseDevice(dev);
        return false;
    }
    // No HRTF and no limiter: what is rendered is the plain mix, sample for sample.
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                            layout,
                            ALC_FORMAT_TYPE_SOFT,
                            ALC_FLOAT_SOFT,
                            ALC_FREQUENCY,
                            frequency,
                            ALC_HRTF_SOFT,
                            ALC_FALSE,
                            ALC_OUTPUT_LIMITER_SOFT,
                            ALC_FALSE,
                            0};
    ALCcontext* ctx = alcCreateContext(dev, attrs);
    if (!ctx) {
        alcCloseDevice(dev);
        return false;
    }
    device_ = dev;
    context_ = ctx;
    loopback_ = true;
    renderSamples_ = reinterpret_cast<void (*)(void*, void*, int)>(render);
    Bind();
    alDistanceModel(AL_NONE);
    return true;
}

// Tears down in dependency order: sources go before buffers, because OpenAL refuses to delete a
// buffer still attached to a source, and the context is detached before it is destroyed. Does
// nothing when the device is not open, so the destructor can always call it.
void AudioDevice::Close() {
    if (!open_) return;
    if (world_ && hook_) world_->RemoveHook(hook_);
    hook_ = 0;
    if (context_) {
        Bind();
        for (AudioSource* s : sources_) {
            if (s->voice_) alDeleteSources(1, &s->voice_);
            s->voice_ = 0;
            s->device_ = nullptr;
        }
        if (!buffers_.empty())
            alDeleteBuffers(static_cast<ALsizei>(buffers_.size()), buffers_.data());
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(Ctx(context_));
        alcCloseDevice(Dev(device_));
    }
    // Covers devices without a context too, so that no source keeps a pointer to a closed device.
    for (AudioSource* s : sources_) s->device_ = nullptr;
    sources_.clear();
    listeners_.clear();
    buffers_.clear();
    context_ = device_ = nullptr;
    life_.reset();
    open_ = false;
}

// The current OpenAL context is shared state that another World's device may have changed, so
// callers bind before each group of OpenAL calls. The comparison avoids a needless switch.
bool AudioDevice::Bind() {
    if (!context_) return false;
    if (alcGetCurrentContext() != Ctx(context_)) alcMakeContextCurrent(Ctx(context_));
    return true;
}

// A context that is not loopback runs in real time, even on the null backend where the output
// reads Silent. Loopback and context-free devices follow the frames instead.
double AudioDevice::clock() const {
    if (output_ == AudioOutput::Default || (context_ && !loopback_))
        return SteadySeconds() - openedAt_;
    return frameClock_;
}

void AudioDevice::StartCapture() {
    capture_.clear();
    capturing_ = true;
}

std::vector<float> AudioDevice::StopCapture() {
    capturing_ = false;
    // The exchange hands the samples over and leaves captured() empty.
    return std::exchange(capture_, {});
}

// Moves the frame clock along with the sound: 22050 frames at 44100 Hz add 0.5 seconds. Sources
// keep the positions from their last update, and the result is not added to a running capture.
std::vector<float> AudioDevice::Render(int frames) {
    std::vector<float> out;
    if (!loopback_ || frames <= 0) return out;
    RenderInto(out, frames);
    frameClock_ += static_cast<double>(frames) / frequency_;
    return out;
}

// Appends after what is already in the buffer. The vector counts floats but the renderer counts
// frames, so 100 stereo frames grow it by 200 elements.
void AudioDevice::RenderInto(std::vector<float>& out, int frames) {
    const std::size_t start = out.size();
    out.resize(start + static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels_));
    Bind();
    renderSamples_(device_, out.data() + start, frames);
}

void AudioDevice::OnFrame() {
    const TimeState& t = world_->time();
    const float dt = t.unscaledDeltaTime;
    // With nothing to mix, the clock is all that sources need to time their clips.
    if (!context_) {
        frameClock_ += dt;
        return;
    }
    Bind();
    glm::vec3 listenerPos(0.0f);
    glm::quat listenerInv(1.0f, 0.0f, 0.0f, 0.0f);
    if (!listeners_.empty()) {
        Transform& lt = listeners_.back()->transform();
        listenerPos = lt.position();
        listenerInv = glm::inverse(lt.rotation());
    }
    // Shifts by the listener's position first, then undoes its rotation. An unrotated listener at
    // (1, 0, 0) hears a source at (4, 0, 0) from (3, 0, 0).
    for (AudioSource* s : sources_)
        if (s->voice_)
            s->UpdateSpatial(listenerInv * (s->transform().position() - listenerPos), dt);
    if (loopback_) {
        // Carries the fraction over so that rounding never drifts. At 22050 Hz a step of 0.01 s
        // needs 220.5 frames: 220 are rendered and 0.5 is kept, so the next such step renders 221.
        const double exact = static_cast<double>(dt) * frequency_ + renderDebt_;
        const int frames = static_cast<int>(std::floor(exact));
        renderDebt_ = exact - frames;
        if (frames > 0) {
            if (capturing_) {
                RenderInto(capture_, frames);
            } else {
                // The mix is made even when nobody keeps it, because rendering is what moves
                // loopback sources forward. Clearing first stops the buffer from growing each
                // frame.
                scratch_.clear();
                RenderInto(scratch_, frames);
            }
        }
        // Advances by the frames rendered, not by dt, so the clock matches the samples exactly.
        frameClock_ += static_cast<double>(frames) / frequency_;
    }
}

// Registering twice has no effect, so a source is updated once per frame.
void AudioDevice::Register(AudioSource& source) {
    if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end())
        sources_.push_back(&source);
}
void AudioDevice::Unregister(AudioSource& source) {
    std::erase(sources_, &source);
}
// Removing before appending moves a listener that is already known to the end, where OnFrame()
// picks it.
void AudioDevice::Register(AudioListener& listener) {
    std::erase(listeners_, &listener);
    listeners_.push_back(&listener);
}
void AudioDevice::Unregister(AudioListener& listener) {
    std::erase(listeners_, &listener);
}
// A forgotten buffer is no longer deleted by Close(), so its owner must have freed it or do so.
void AudioDevice::ForgetBuffer(unsigned buffer) {
    std::erase(buffers_, buffer);
}

// Acts on changes only, so repeated notices do not pause or resume sources twice.
void AudioDevice::SetSystemPaused(bool paused) {
    if (paused == systemPaused_) return;
    systemPaused_ = paused;
    for (AudioSource* s : sources_) s->SystemPause(paused);
}

}  // namespace engine
