#pragma once

#include <glm/vec2.hpp>

#include "engine/window/AppRunner.h"

namespace flexrun {

// The warm-up after an install. A software rasteriser compiles each shader variant the first
// time a frame needs it, 50 to 100 ms apiece, and keeps it in the driver's shader cache on
// disk: unwarmed, the first launch waits for the title's and the first day stutters at its
// first gate, goal, win screen and photo. Here the bot plays day 1, from the title to the next
// day's title, at a coarse step with every frame drawn, so that the variants a day needs are
// compiled and cached before the player's first launch (measured: later days, obstacles and
// knock-downs included, need no others).
//
// Stores nothing: the day is played in a scratch data folder of its own World, with no sound.
struct ShaderWarmUp {
    static constexpr float kStep = 1.0f / 12.0f;        // game time of a frame, seconds
    static constexpr float kLimitSeconds = 150.0f;      // game time after which it gives up

    // Headless: draws into an offscreen target, as headless runs that write frames do; else
    // into a hidden window of `size`, as the game does. `verbose` also logs information lines.
    // Throws std::runtime_error when no GL context can be made or a day does not end within
    // kLimitSeconds.
    static engine::RunReport Run(glm::ivec2 size, bool headless, bool verbose);
};

}  // namespace flexrun
