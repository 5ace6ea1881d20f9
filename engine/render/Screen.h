#pragma once

namespace engine {

// Size of the picture the game draws to, in pixels (the window's drawable size, or the
// offscreen frame). Set by the window or offscreen context; 540 x 960 until one exists.
struct Screen {
    int width = 540;
    int height = 960;
    float dpi = 96.0f;

    static Screen& Current();
};

}  // namespace engine
