#pragma once

#include <cstdint>

namespace engine {

// The clock of the current World, advanced by World::Step.
struct TimeState {
    float deltaTime = 0.0f;          // scaled duration of this frame
    float unscaledDeltaTime = 0.0f;  // real duration of this frame
    float fixedDeltaTime = 0.02f;    // game time per fixed step
    float maximumDeltaTime = 1.0f / 3.0f;  // a longer frame counts as this long (no spiral)
    double time = 0.0;               // game time at the start of this frame (scaled)
    double fixedTime = 0.0;          // game time of the current or last fixed step
    double unscaledTime = 0.0;       // real time of the frame loop, ignoring the time scale
    double realtimeSinceStartup = 0.0;
    float timeScale = 1.0f;
    std::int64_t frameCount = 0;
    bool inFixedStep = false;
};

// Static accessors to the current World's clock, as gameplay code reads time. Inside a fixed
// step deltaTime is the fixed delta and time the fixed time.
class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static float time();
    static float unscaledTime();
    static float realtimeSinceStartup();
    static std::int64_t frameCount();
    static float timeScale();
    // 0 freezes game time (Update still runs with a zero delta; fixed steps stop).
    static void SetTimeScale(float scale);

    static TimeState& State();
};

}  // namespace engine
