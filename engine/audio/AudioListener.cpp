/*
 * Keeps an enabled listener registered with the audio device and passes the app's background state
 * on to that device's sources.
 */
#include "engine/audio/AudioListener.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/audio/AudioDevice.h"
#include "engine/platform/ProcessState.h"

namespace engine {

namespace {
const ComponentRegistrar<AudioListener> registrar("AudioListener");
}

void AudioListener::OnEnable() {
    AudioDevice::Current().Register(*this);
    registered_ = true;
}

void AudioListener::OnDisable() {
    if (!registered_) return;
    registered_ = false;
    // Looks the device up instead of calling Current(), which would open one.
    if (AudioDevice* device = ProcessState::Current().Find<AudioDevice>())
        device->Unregister(*this);
}

void AudioListener::OnApplicationPause(bool paused) {
    if (AudioDevice* device = ProcessState::Current().Find<AudioDevice>())
        device->SetSystemPaused(paused);
}

}  // namespace engine
