#include "core/sound/AudioSoundDelay.h"

#include "engine/assets/ComponentRegistry.h"

namespace Tavel::Core::Sound {

namespace {
const engine::ComponentRegistrar<AudioSoundDelay> registrar(
    "AudioSoundDelay", [](AudioSoundDelay& c, engine::FieldReader& r) {
        r.Read("audioSource", c.audioSource).Read("delayTime", c.delayTime);
    });
}  // namespace

void AudioSoundDelay::Awake() {
    if (audioSource) audioSource->SetPlayOnStart(false);
}

void AudioSoundDelay::OnEnable() {
    if (!audioSource) return;
    StopAllCoroutines();
    StartCoroutine(PlayAfterDelay());
}

// The routine belongs to this component, so it ends with it and `this` stays valid throughout.
engine::Routine AudioSoundDelay::PlayAfterDelay() {
    if (!audioSource) co_return;
    co_await engine::WaitForSeconds{delayTime};
    if (audioSource) audioSource->Play();
}

}  // namespace Tavel::Core::Sound
