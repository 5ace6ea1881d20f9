#pragma once

#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "engine/render/gl/GlApi.h"

namespace engine {

class World;

// The game's SDL2 window with its GL context: portrait, resizable and high-DPI aware. Pumping
// its events turns mouse and the first touch into PointerInput events (pixels, y up), the
// arrow keys and A/D into KeyInput (all released when the focus goes), window focus into
// World::SetApplicationFocus, minimising into World::SetApplicationPause, and a close request
// or Escape into World::Quit.
class Window {
public:
    struct Options {
        std::string title = "FlexRun";
        glm::ivec2 size{540, 960};
        bool hidden = false;  // for tests under a virtual display
    };
    // Throws std::runtime_error with SDL's reason when no window or context can be made.
    static std::unique_ptr<Window> Open(const Options& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Drawable size in pixels (larger than the window's size on high-DPI screens).
    glm::ivec2 drawableSize() const;
    bool es() const { return es_; }
    // Frames per second of the display the window is on; 60 when the display does not say.
    int refreshRate() const;
    static gl::GetProcFn getProc();

    // Handles pending events for `world`; also updates the world's Screen size.
    void PumpEvents(World& world);
    void SwapBuffers();

private:
    Window() = default;
    void* window_ = nullptr;   // SDL_Window*
    void* context_ = nullptr;  // SDL_GLContext
    bool es_ = false;
    long long firstFinger_ = -1;  // the touch that drives pointer 1, -1 when none
    bool mouseDown_ = false;
};

}  // namespace engine
