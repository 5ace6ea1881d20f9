#pragma once

#include <filesystem>
#include <string>

#include <glm/vec2.hpp>

namespace engine {

class World;

// How a World is run by the executable: in a window, or headless (null renderer, or an
// offscreen GL context when frames are written to files).
struct RunOptions {
    bool headless = false;
    glm::ivec2 size{540, 960};
    // Writes every rendered frame as DIR/frame_000001.png, ...
    std::filesystem::path framesDir;
    // Writes the first frame rendered at or after `screenshotAt` seconds of game time.
    std::filesystem::path screenshotFile;
    float screenshotAt = 1.0f;
    // Stops after this much game time; below 0: windowed runs until closed, headless runs
    // stop after the screenshot or after 3 seconds.
    float seconds = -1.0f;
    // Frame length of headless runs (windowed runs use the real time between frames).
    float frameDt = 1.0f / 60.0f;
};

// What a run did, for the command line's report.
struct RunReport {
    int frames = 0;
    int framesWritten = 0;
    bool screenshotWritten = false;
    std::string renderer;  // "null", or the GL renderer's description
};

// Runs `world` until it quits or the time is up. Throws std::runtime_error when a window or an
// offscreen context was needed and none can be made, or when a frame cannot be written.
RunReport RunWorld(World& world, const RunOptions& options);

}  // namespace engine
