/*
 * Gives static access to the current World's TimeState, so a World must exist for every call.
 * During a fixed step, deltaTime and time switch to the fixed clock, so the same code works in
 * both kinds of update.
 */
#include "engine/time/Time.h"

#include <algorithm>

#include "engine/loop/World.h"

namespace engine {

TimeState& Time::State() { return World::Current().time(); }

float Time::deltaTime() {
    const TimeState& s = State();
    return s.inFixedStep ? s.fixedDeltaTime : s.deltaTime;
}
float Time::unscaledDeltaTime() { return State().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return State().fixedDeltaTime; }
// Zero or negative input is stored as 0.0001, keeping the step positive.
void Time::SetFixedDeltaTime(float seconds) { State().fixedDeltaTime = std::max(seconds, 1e-4f); }
float Time::time() {
    const TimeState& s = State();
    return static_cast<float>(s.inFixedStep ? s.fixedTime : s.time);
}
float Time::unscaledTime() { return static_cast<float>(State().unscaledTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(State().realtimeSinceStartup); }
std::int64_t Time::frameCount() { return State().frameCount; }
float Time::timeScale() { return State().timeScale; }
// Zero is allowed, but negative scales become 0.
void Time::SetTimeScale(float scale) { State().timeScale = std::max(scale, 0.0f); }

}  // namespace engine
