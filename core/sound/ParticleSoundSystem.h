#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace Tavel::Core::Sound {

// Plays `bornSound` when it starts and then once per emitted particle's interval (1 / the
// effect's rate over time, or customIntervalValue), in game time, so an effect's sound keeps
// step with its particles. The sound's own play-on-start and looping are switched off.
class ParticleSoundSystem final : public engine::Component {
public:
    engine::Ref<engine::ParticleSystem> particle;
    engine::Ref<engine::AudioSource> bornSound;
    bool customInterval = false;
    float customIntervalValue = 0.0f;  // seconds between plays when customInterval is set

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    float emitRate = 0.0f;   // seconds between plays
    float timeCount = 0.0f;  // seconds to the next play
};

}  // namespace Tavel::Core::Sound
