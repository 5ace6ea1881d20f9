#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/input/PointerInput.h"

namespace engine {
class World;
}

namespace flexrun {

// A replay file that cannot be used: not a replay, another format or build, or damaged. The
// message names the file and what is wrong.
struct ReplayError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Everything from outside that a run of the game depends on, frame by frame: the seed of the
// game's random source, the day it started at, each frame's length, the pointer events and
// steering keys each frame received and the screen's size. Played back into a fresh World with
// the same build, it gives the same run. It also keeps what the run ended with (its day lines
// and the stored day), so that a replay can check it came out the same.
//
// Stored as one JSON object:
//   {"flexrunReplay": 1, "build": "0.1", "seed": 42, "day": 3,
//    "frames": [[count, dt], ...],                 runs of frames of equal length
//    "pointer": [[frame, type, id, x, y], ...],    type 0 down, 1 move, 2 up
//    "keys": [[frame, held], ...],                 when the held steering keys change
//    "screen": [[frame, width, height], ...],      when the screen's size changes
//    "results": ["Day 3: ...", ...], "storedDay": 4}
class InputLog {
public:
    static constexpr int kFormat = 1;

    std::string build;  // the build that recorded it
    std::uint32_t seed = 0;
    std::int32_t day = 1;
    std::vector<std::string> results;
    std::int32_t storedDay = 0;

    // Recording: called before each frame of `dt` seconds, after that frame's input arrived.
    void Record(engine::World& world, float dt);
    // Playing back: feeds frame number `frameCount()` so far played into `world` and sets its
    // length; false when the log has no more frames.
    bool Play(engine::World& world, float& dt);
    std::size_t frameCount() const { return dts_.size(); }

    std::string ToJson() const;
    // Throws ReplayError naming `what` (the file) for anything but a well-formed log of this
    // format and of `expectedBuild`.
    static InputLog FromJson(const std::string& text, const std::string& what,
                             const std::string& expectedBuild);
    void Save(const std::filesystem::path& file) const;
    static InputLog Load(const std::filesystem::path& file, const std::string& expectedBuild);

private:
    struct Pointer {
        std::size_t frame;
        engine::PointerEvent event;
    };
    struct Keys {
        std::size_t frame;
        std::uint8_t held;
    };
    struct ScreenSize {
        std::size_t frame;
        int width, height;
    };
    std::vector<float> dts_;
    std::vector<Pointer> pointer_;
    std::vector<Keys> keys_;
    std::vector<ScreenSize> screen_;
    // Playback position.
    std::size_t played_ = 0;
    std::size_t nextPointer_ = 0, nextKeys_ = 0, nextScreen_ = 0;
};

}  // namespace flexrun
