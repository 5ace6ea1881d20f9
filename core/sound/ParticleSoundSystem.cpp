/*
 * Repeats a sound on a countdown. Awake works out the interval once, so later changes to the
 * effect's rate are not picked up; Start plays the first sound and Update the following ones.
 */
#include "core/sound/ParticleSoundSystem.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/time/Time.h"

#include <limits>

namespace Tavel::Core::Sound {

namespace {
const engine::ComponentRegistrar<ParticleSoundSystem> registrar(
    "ParticleSoundSystem", [](ParticleSoundSystem& c, engine::FieldReader& r) {
        r.Read("particle", c.particle)
            .Read("bornSound", c.bornSound)
            .Read("customInterval", c.customInterval)
            .Read("customIntervalValue", c.customIntervalValue);
    });
}  // namespace

void ParticleSoundSystem::Awake() {
    if (bornSound) {
        bornSound->SetPlayOnStart(false);
        bornSound->SetLoop(false);
    }
    if (customInterval) {
        emitRate = customIntervalValue;
    } else {
        // An effect that emits nothing over time (or none at all) sounds only when it starts.
        const float rate = particle ? particle->rateOverTime : 0.0f;
        // A rate of 4 per second gives 0.25 s. Infinity stays infinite however much time is
        // subtracted, so the countdown never ends.
        emitRate = rate > 0.0f ? 1.0f / rate : std::numeric_limits<float>::infinity();
    }
    timeCount = emitRate;
}

void ParticleSoundSystem::Start() {
    if (bornSound) bornSound->Play();
}

void ParticleSoundSystem::Update() {
    timeCount -= engine::Time::deltaTime();
    if (timeCount <= 0.0f) {
        // Restarts from the full interval, so there is at most one play per Update.
        timeCount = emitRate;
        if (bornSound) bornSound->Play();
    }
}

}  // namespace Tavel::Core::Sound
