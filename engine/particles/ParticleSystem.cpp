/*
 * Emits, moves and retires particles on the CPU, and runs the play, pause and stop states around
 * them. Update passes the frame's time to Simulate, which first ages and moves the living
 * particles, then walks the emission clock through one or more cycles, and last applies the stop
 * action. Bursts, the rate and calls by hand all go through Emit(int), which enforces
 * maxParticles. Play has to reserve storage before emission starts if frames are to run without
 * allocating.
 */
#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/platform/Random.h"
#include "engine/scene/EnabledList.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kShortestCycle = 0.01f;  // a zero duration would loop for ever in one frame
const glm::vec3 kGravity(0.0f, -9.81f, 0.0f);

// Accepts a range written backwards, and a constant range uses up no random number.
float Draw(const ParticleRange& r) {
    return r.min == r.max ? r.min : Random::Range(std::min(r.min, r.max), std::max(r.min, r.max));
}

}  // namespace

template <class Fn>
void ParticleSystem::ForTree(bool withChildren, Fn&& fn) {
    if (!withChildren) {
        fn(*this);
        return;
    }
    // The true argument takes in inactive objects, so a hidden child changes state along with its
    // parent.
    for (ParticleSystem* ps : gameObject().GetComponentsInChildren<ParticleSystem>(true)) fn(*ps);
}

void ParticleSystem::Play(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& ps) {
        if (ps.state_ == State::Playing) return;
        // Only a stopped system starts its cycle over; a paused one keeps its time and emission
        // debt and resumes. Particles still alive from an earlier play are kept in both cases.
        if (ps.state_ == State::Stopped) {
            ps.time_ = 0.0f;
            ps.emitDebt_ = 0.0f;
            ps.finished_ = false;
            // Room for all it will have alive, made now: not particle by particle mid-play.
            ps.particles_.reserve(static_cast<std::size_t>(ps.PeakCount()));
        }
        ps.state_ = State::Playing;
    });
}

// For example, a rate of 60 with lifetimes up to 1.5 s gives 90; a burst of 5 every 0.5 s can
// overlap ceil(1.5 / 0.5) = 3 times, adding 15; one spare makes 106, cut to maxParticles if that
// is lower.
int ParticleSystem::PeakCount() const {
    const float life = std::max({startLifetime.min, startLifetime.max, 0.0f});
    double peak = static_cast<double>(std::max(rateOverTime, 0.0f)) * life;
    double burst = 0.0;
    for (const ParticleBurst& b : bursts) burst += std::max(b.count, 0);
    // A looping system's bursts may still be alive when the next cycle bursts again.
    const double cycles = looping && duration > 0.0f ? std::ceil(life / duration) : 1.0;
    peak += burst * std::max(cycles, 1.0);
    const double most = static_cast<double>(std::max(maxParticles, 0));
    // Written so that an endless lifetime with no rate (not a number) asks for the most too.
    const double room = std::ceil(peak) + 1.0;
    return room < most ? static_cast<int>(room) : static_cast<int>(most);
}

void ParticleSystem::Pause(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& ps) {
        if (ps.state_ == State::Playing) ps.state_ = State::Paused;
    });
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
    ForTree(withChildren, [clear](ParticleSystem& ps) {
        ps.state_ = State::Stopped;
        if (clear) ps.particles_.clear();
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& ps) { ps.particles_.clear(); });
}

bool ParticleSystem::isEmitting() const {
    return state_ == State::Playing && !finished_;
}

void ParticleSystem::OnEnable() {
    EnabledList<ParticleSystem>::Of(*this).Add(this);
    // Each system in the tree gets its own OnEnable, so this one starts only itself and leaves a
    // child's playOnAwake to decide for the child.
    if (playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
    EnabledList<ParticleSystem>::Of(*this).Remove(this);
}

void ParticleSystem::Update() {
    Simulate(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

void ParticleSystem::Emit(int count) {
    if (count <= 0 || static_cast<int>(particles_.size()) >= maxParticles) return;
    // The system's world placement, worked out once for the whole burst (it walks the parents).
    Placement placement;
    if (simulationSpace == ParticleSpace::World)
        placement = {transform().localToWorldMatrix(), transform().rotation()};
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i)
        EmitOne(placement);
}

void ParticleSystem::EmitOne(const Placement& placement) {
    glm::vec3 position(0.0f), direction(0.0f, 0.0f, 1.0f);
    switch (shape.type) {
        case ParticleShapeType::Cone: {
            // The square root spreads points evenly over the disc's area: a draw of 0.25 gives r =
            // 0.5, so a quarter of the points fall in the inner half radius, which holds a quarter
            // of the area.
            const float r = std::sqrt(Random::value());
            const float a = Random::value() * 2.0f * kPi;
            const glm::vec2 disc(r * std::cos(a), r * std::sin(a));
            // The tangent grows without bound towards 90 degrees, hence the limit of 89. Scaling
            // by disc makes the tilt grow from none at the centre to the full angle at the rim.
            const float spread = std::tan(glm::radians(std::clamp(shape.angle, 0.0f, 89.0f)));
            position = glm::vec3(disc * shape.radius, 0.0f);
            direction = glm::normalize(glm::vec3(disc * spread, 1.0f));
            break;
        }
        case ParticleShapeType::Sphere: {
            const glm::vec3 p = Random::insideUnitSphere();
            position = p * shape.radius;
            const float len = glm::length(p);
            // A point almost at the centre has no usable outward direction, and dividing by its
            // length could give not-a-number, so it goes up.
            direction = len > 1e-6f ? p / len : glm::vec3(0.0f, 1.0f, 0.0f);
            break;
        }
        case ParticleShapeType::Box:
            position = glm::vec3(Random::Range(-0.5f, 0.5f), Random::Range(-0.5f, 0.5f),
                                 Random::Range(-0.5f, 0.5f)) *
                       shape.boxSize;
            break;
    }
    Particle p;
    p.startLifetime = std::max(Draw(startLifetime), 0.0f);
    p.remainingLifetime = p.startLifetime;
    const float speed = Draw(startSpeed);
    p.size = Draw(startSize);
    p.color = startColor == startColorMax ? startColor
                                          : Color::Lerp(startColor, startColorMax, Random::value());
    if (simulationSpace == ParticleSpace::World) {
        p.position = glm::vec3(placement.toWorld * glm::vec4(position, 1.0f));
        // The direction is only rotated, so the object's scale moves the birth position but leaves
        // the speed as drawn.
        p.velocity = (placement.rotation * direction) * speed;
    } else {
        p.position = position;
        p.velocity = direction * speed;
    }
    // A particle with no lifetime is dropped, yet it still counts as one of the tries in Emit's
    // loop.
    if (p.startLifetime > 0.0f) particles_.push_back(p);
}

void ParticleSystem::Emit(float fromTime, float toTime) {
    // Carries fractions between steps: at 10 per second, a step of 0.125 s owes 1.25, emits 1 and
    // keeps 0.25 for the next.
    emitDebt_ += std::max(rateOverTime, 0.0f) * (toTime - fromTime);
    const int count = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(count);
    // The interval includes its start and excludes its end, so a burst on the border of two steps
    // fires once, and one timed at the cycle's end or later does not fire. Bursts go before the
    // rate and so get the room left under maxParticles first.
    for (const ParticleBurst& b : bursts)
        if (b.time >= fromTime && b.time < toTime) Emit(b.count);
    Emit(count);
}

void ParticleSystem::Simulate(float seconds) {
    if (state_ == State::Paused || seconds <= 0.0f || !HasLiveParticles()) return;

    // Age and move what is already out, then emit for this stretch of time.
    const glm::vec3 gravity = (simulationSpace == ParticleSpace::World
                                   ? kGravity
                                   : transform().InverseTransformDirection(kGravity)) *
                              gravityModifier;
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.remainingLifetime -= seconds;
        if (p.remainingLifetime <= 0.0f) {
            // The last particle fills the gap and i stays put, so the moved one is aged too. This
            // avoids shifting the rest but does not keep their order.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        // Exact for constant gravity, so the path does not depend on the frame rate.
        p.position += (p.velocity + gravity * (0.5f * seconds)) * seconds;
        p.velocity += gravity * seconds;
        ++i;
    }

    const float cycle = std::max(duration, kShortestCycle);
    float left = seconds;
    // A step can cross cycle ends: with a cycle of 1 s, time 0.9 and 0.3 s to go, it emits for 0.9
    // to 1.0, wraps, then emits for 0 to 0.2.
    while (state_ == State::Playing && !finished_ && left > 0.0f) {
        const float end = std::min(time_ + left, cycle);
        Emit(time_, end);
        left -= end - time_;
        time_ = end;
        if (time_ < cycle) break;
        if (looping) {
            time_ = 0.0f;
        } else {
            finished_ = true;
        }
    }
    if (state_ == State::Playing && finished_ && particles_.empty()) state_ = State::Stopped;

    // The check on entry let only a live system through, so getting here means it ended during
    // this call and the action runs once per ending.
    if (!HasLiveParticles()) {  // it just ended
        switch (stopAction) {
            case ParticleStopAction::None:
                break;
            case ParticleStopAction::Disable:
                gameObject().SetActive(false);
                break;
            case ParticleStopAction::Destroy:
                // Destruction is deferred to later in the frame, so this component still exists
                // while Simulate returns.
                engine::Destroy(&gameObject());
                break;
        }
    }
}

}  // namespace engine
