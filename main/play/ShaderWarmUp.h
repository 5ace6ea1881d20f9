#pragma once

#include <glm/vec2.hpp>

#include "engine/window/AppRunner.h"

namespace flexrun {

// The warm-up after an install. A software rasteriser compiles each shader variant the first
// time a frame needs it, 50 to 100 ms apiece, and keeps it in the driver's shader cache on
// disk: unwarmed, the first launch waits for the title's and the first day stutters at its
// first gate, goal, win screen and photo. Here the bot plays one day, from the title to the
// next day's title, at a coarse step with every frame drawn, so that every variant a day needs
// is compiled and cached before the player's first launch.
//
// Twice, each time in a new GL context: the driver's cache key for a shader variant can
// depend on whether another variant of the same program was compiled or loaded before it in
// the process, so the second pass finds most variants cached and compiles the few whose key
// came out differently, which is what a launch after the warm-up looks up.
//
// The title is drawn with the 3D scene at the screen's resolution and the rest of the day
// below it, which prepares both ways of putting the scene on the screen (a copy and an
// upscale). Stores nothing: the day is played in a scratch data folder of its own World, with
// no sound.
struct ShaderWarmUp {
    static constexpr float kStep = 1.0f / 12.0f;        // game time of a frame, seconds
    static constexpr int kTitleFrames = 24;             // frames drawn at the full scale
    static constexpr float kLowerScale = 0.75f;         // the scale of the rest of the day
    static constexpr float kLimitSeconds = 150.0f;      // game time after which it gives up
    static constexpr int kPasses = 2;

    // Headless: draws into an offscreen target, as headless runs that write frames do; else
    // into a hidden window of `size`, as the game does. `verbose` also logs information lines.
    // Throws std::runtime_error when no GL context can be made or a day does not end within
    // kLimitSeconds. The report counts the frames of both passes.
    static engine::RunReport Run(glm::ivec2 size, bool headless, bool verbose);
};

}  // namespace flexrun
