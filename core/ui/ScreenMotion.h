#pragma once

namespace engine {
class Transform;
}

namespace Tavel::Core::UI {

// The motions screens share, with their timings named once, so that every screen moves alike.
class ScreenMotion {
public:
    // What appears grows into place with an ease-out rather than snapping in.
    static constexpr float kPopInSeconds = 0.3f;
    static constexpr float kPopInStartScale = 0.88f;

    // Starts `t` at kPopInStartScale and eases it to its full size over kPopInSeconds.
    static void PopIn(engine::Transform& t);
};

}  // namespace Tavel::Core::UI
