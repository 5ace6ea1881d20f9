#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace Tavel::Core::Sound {

// Plays `audioSource` `delayTime` seconds of game time after the component is enabled, each
// time it is enabled. The source's own play-on-start is switched off so it plays only then.
class AudioSoundDelay final : public engine::Component {
public:
    engine::Ref<engine::AudioSource> audioSource;
    float delayTime = 0.0f;

    void Awake() override;
    void OnEnable() override;

private:
    engine::Routine PlayAfterDelay();
};

}  // namespace Tavel::Core::Sound
