#pragma once

#include <cstdint>

namespace engine {

// The steering keys held down in the current World: the left and right arrows and A and D.
// The window sets them from key presses and releases (repeats ignored); a replay sets them
// from its log. Each key has its own bit, so releasing A while Left is still held keeps
// steering left.
struct KeyInput {
    enum Key : std::uint8_t { LeftArrow = 1, RightArrow = 2, A = 4, D = 8 };
    std::uint8_t held = 0;

    void Set(Key key, bool down) {
        held = static_cast<std::uint8_t>(down ? held | key : held & ~key);
    }
    bool left() const { return (held & (LeftArrow | A)) != 0; }
    bool right() const { return (held & (RightArrow | D)) != 0; }
    // -1 steering left, +1 right, 0 for neither or both.
    int direction() const { return (right() ? 1 : 0) - (left() ? 1 : 0); }

    static KeyInput& Current();
};

}  // namespace engine
