#pragma once

#include <cstdint>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/platform/Color.h"
#include "engine/scene/Component.h"

namespace engine {

// One live particle, in the system's simulation space.
struct Particle {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    Color color = Color::white();
    float size = 1.0f;
    float startLifetime = 1.0f;      // seconds it was given at birth
    float remainingLifetime = 1.0f;  // seconds left; the particle dies at 0
};

// A value drawn uniformly between min and max at each particle's birth (equal: a constant).
struct ParticleRange {
    float min = 0.0f, max = 0.0f;
    ParticleRange() = default;
    ParticleRange(float constant) : min(constant), max(constant) {}
    ParticleRange(float lo, float hi) : min(lo), max(hi) {}
};

// A number of particles emitted at once, `time` seconds into each cycle of the system.
struct ParticleBurst {
    float time = 0.0f;
    int count = 10;
};

enum class ParticleShapeType : std::uint8_t {
    Cone,    // from a disc of `radius`, spreading up to `angle` degrees from local +z
    Sphere,  // from inside a sphere of `radius`, outwards
    Box,     // from inside a box of `boxSize`, along local +z
};

struct ParticleShape {
    ParticleShapeType type = ParticleShapeType::Cone;
    float angle = 25.0f;
    float radius = 1.0f;
    glm::vec3 boxSize{1.0f};
};

// Where particle positions live: relative to the system's object (they move with it) or in the
// world (they stay where they were born).
enum class ParticleSpace : std::uint8_t { Local, World };

// What the system does to its object once it has stopped and its last particle has died.
enum class ParticleStopAction : std::uint8_t { None, Disable, Destroy };

// Simulates particles; the renderer draws particles() each frame. States:
//   playing  emits (until `duration` unless looping) and moves its particles with game time;
//   paused   frozen, particles kept;
//   stopped  emits nothing; particles already out live their lives.
// A non-looping system stops by itself once its duration has passed and its particles died.
// The withChildren forms apply to every ParticleSystem in the object's subtree, inactive
// objects included. Draws come from the engine's global Random, so plays differ.
class ParticleSystem final : public Component {
public:
    float duration = 5.0f;  // seconds of one emission cycle
    bool looping = true;
    bool playOnAwake = true;  // start playing whenever the object becomes active
    ParticleRange startLifetime{5.0f};
    ParticleRange startSpeed{5.0f};
    ParticleRange startSize{1.0f};
    Color startColor = Color::white();
    Color startColorMax = Color::white();  // each particle's colour lies between the two
    float gravityModifier = 0.0f;          // share of the world's gravity (-9.81 on y)
    ParticleSpace simulationSpace = ParticleSpace::Local;
    int maxParticles = 1000;
    bool useUnscaledTime = false;
    float rateOverTime = 10.0f;  // particles per second while emitting
    std::vector<ParticleBurst> bursts;
    ParticleShape shape;
    ParticleStopAction stopAction = ParticleStopAction::None;

    void Play(bool withChildren = true);
    void Pause(bool withChildren = true);
    // Stops emitting; with clear, also removes the particles.
    void Stop(bool withChildren = true, bool clear = false);
    void Clear(bool withChildren = true);
    // Emits `count` particles now, whatever the state.
    void Emit(int count);
    // Moves the simulation on by `seconds` as if played (used by Update; tests call it).
    void Simulate(float seconds);

    bool isPlaying() const { return state_ == State::Playing; }
    bool isPaused() const { return state_ == State::Paused; }
    bool isStopped() const { return state_ == State::Stopped; }
    // Playing and still within its emission time.
    bool isEmitting() const;
    // Playing, paused, or stopped with particles still alive. (Not Object::IsAlive, which says
    // whether the component itself still exists.)
    bool HasLiveParticles() const { return state_ != State::Stopped || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Seconds into the current cycle.
    float time() const { return time_; }
    // The most particles it can have alive at once as set up: its rate over the longest
    // lifetime, plus its bursts (over as many cycles as a particle can live), at most
    // maxParticles. Play makes room for that many.
    int PeakCount() const;

    // Enabled systems are on EnabledList<ParticleSystem>, which the renderer draws.
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    enum class State : std::uint8_t { Stopped, Playing, Paused };
    template <class Fn>
    void ForTree(bool withChildren, Fn&& fn);
    // Where a world-space system is: its transform's matrix and rotation.
    struct Placement {
        glm::mat4 toWorld{1.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    void EmitOne(const Placement& placement);
    void Emit(float fromTime, float toTime);

    State state_ = State::Stopped;
    float time_ = 0.0f;
    float emitDebt_ = 0.0f;  // fraction of a particle owed by the rate
    bool finished_ = false;  // a non-looping system past its duration
    std::vector<Particle> particles_;
};

}  // namespace engine
