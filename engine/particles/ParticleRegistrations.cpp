// Readers of a particle system's authored fields, so that effect templates can carry them.
#include "engine/assets/ComponentRegistry.h"
#include "engine/particles/ParticleSystem.h"

namespace engine {

// {"min": 1, "max": 2}; without "max" the value is constant.
void ReadFields(ParticleRange& range, FieldReader& r) {
    r.Read("min", range.min);
    // The maximum first takes the minimum's value because Read leaves a field alone when its key
    // is absent: {"min": 2} gives 2 to 2, whatever maximum the range held before.
    range.max = range.min;
    r.Read("max", range.max);
}

// An absent key keeps the struct's default, so a burst written without a count emits 10 particles.
void ReadFields(ParticleBurst& burst, FieldReader& r) {
    r.Read("time", burst.time).Read("count", burst.count);
}

// Each field is read whatever the type is; one that the chosen shape does not use, such as angle
// for a Sphere, has no effect on emission.
void ReadFields(ParticleShape& shape, FieldReader& r) {
    r.Read("type", shape.type)
        .Read("angle", shape.angle)
        .Read("radius", shape.radius)
        .Read("boxSize", shape.boxSize);
}

namespace {

// The strings are the spellings templates use, so renaming one breaks the templates that carry it.
const EnumRegistrar<ParticleShapeType> shapeNames({{"Cone", ParticleShapeType::Cone},
                                                   {"Sphere", ParticleShapeType::Sphere},
                                                   {"Box", ParticleShapeType::Box}});
const EnumRegistrar<ParticleSpace> spaceNames({{"Local", ParticleSpace::Local},
                                               {"World", ParticleSpace::World}});
const EnumRegistrar<ParticleStopAction> stopNames({{"None", ParticleStopAction::None},
                                                   {"Disable", ParticleStopAction::Disable},
                                                   {"Destroy", ParticleStopAction::Destroy}});

const ComponentRegistrar<ParticleSystem> particleReg("ParticleSystem", [](ParticleSystem& p,
                                                                          FieldReader& r) {
    r.Read("duration", p.duration)
        .Read("looping", p.looping)
        .Read("playOnAwake", p.playOnAwake)
        .Read("startLifetime", p.startLifetime)
        .Read("startSpeed", p.startSpeed)
        .Read("startSize", p.startSize)
        .Read("startColor", p.startColor);
    // Must stay between the two colour reads: a template naming only startColor then gets exactly
    // that colour, where the default white maximum would spread particles between it and white.
    p.startColorMax = p.startColor;
    r.Read("startColorMax", p.startColorMax)
        .Read("gravityModifier", p.gravityModifier)
        .Read("simulationSpace", p.simulationSpace)
        .Read("maxParticles", p.maxParticles)
        .Read("useUnscaledTime", p.useUnscaledTime)
        .Read("rateOverTime", p.rateOverTime)
        .Read("bursts", p.bursts)
        .Read("shape", p.shape)
        .Read("stopAction", p.stopAction);
});

}  // namespace
}  // namespace engine
