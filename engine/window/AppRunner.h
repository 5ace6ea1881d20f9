#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include <glm/vec2.hpp>

#include "engine/render/RenderScale.h"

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
    // Ends the run once the screenshot is written.
    bool stopAfterScreenshot = false;
    // Encodes every rendered frame into this video (headless only), at 1 / frameDt frames per
    // second, through ffmpeg.
    std::filesystem::path videoFile;
    // Stops after this much game time; below 0: windowed runs until closed, headless runs
    // stop after the screenshot or after 3 seconds.
    float seconds = -1.0f;
    // Frame length of headless runs (windowed runs use the real time between frames).
    float frameDt = 1.0f / 60.0f;
    // Called before every frame with the frame's length, which it may change; returning false
    // ends the run before that frame. Records and replays hook in here.
    std::function<bool(World&, float& dt)> beforeStep;
    // Headless runs show a progress line on a terminal: this text, then the frame and the rate.
    bool progress = false;
    std::function<std::string()> progressLabel;
    // Resolution of the 3D scene against the window's (the UI is always at full resolution).
    RenderScale renderScale = RenderScale::Automatic();
    // A warm-up run: every frame is drawn though none is written or shown (windowed, the
    // window stays hidden), and frames follow each other at frameDt of game time without
    // waiting for the display. It makes the graphics driver prepare the shaders the frames
    // need, for its shader cache, in the same kind of target a real run draws into.
    bool warmUp = false;
};

// What a run did, for the command line's report.
struct RunReport {
    int frames = 0;
    int framesWritten = 0;
    bool screenshotWritten = false;
    int videoFrames = 0;
    double endTime = 0.0;  // game time when the run ended, seconds
    std::string renderer;  // "null", or the GL renderer's description
};

// Runs `world` until it quits or the time is up. Throws std::runtime_error when a window or an
// offscreen context was needed and none can be made, when a frame cannot be written, or with
// the message of a fatal fault (FatalFault) that ended the run: headless runs stop at the end
// of the frame that raised it, windowed runs when the window is closed. Throws VideoError when
// the video cannot be made.
RunReport RunWorld(World& world, const RunOptions& options);

}  // namespace engine
