/*
 * Opens an SDL window with a GL context and translates SDL's events into the world's own input and
 * state. Open tries desktop GL first and GLES second, and hands out a window only once both it and
 * its context exist. PumpEvents then drains the event queue: mouse and touch positions become
 * drawable pixels counted from the lower left, steering keys are set or released, and focus, pause
 * and quit go to the world directly. Afterwards it stores the current drawable size and the
 * display's density in Screen.
 */
#include "engine/window/Window.h"

#include <stdexcept>

#include <SDL.h>

#include "engine/input/KeyInput.h"
#include "engine/input/PointerInput.h"
#include "engine/loop/World.h"
#include "engine/render/Screen.h"

namespace engine {
namespace {
void* SdlProc(const char* name) {
    return SDL_GL_GetProcAddress(name);
}

// The steering key a key code stands for, or 0.
KeyInput::Key SteeringKey(SDL_Keycode key) {
    // Each arrow and its letter keep separate key values, so releasing one does not release the
    // other.
    switch (key) {
        case SDLK_LEFT:
            return KeyInput::LeftArrow;
        case SDLK_RIGHT:
            return KeyInput::RightArrow;
        case SDLK_a:
            return KeyInput::A;
        case SDLK_d:
            return KeyInput::D;
        default:
            return static_cast<KeyInput::Key>(0);
    }
}
}  // namespace

gl::GetProcFn Window::getProc() {
    return &SdlProc;
}

std::unique_ptr<Window> Window::Open(const Options& options) {
    // Touches are handled as touches; SDL's mouse copies of them would double every press.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // The reverse copies are off too: a click seen as a touch as well would press pointer 1 along
    // with pointer 0.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(std::string("cannot start SDL video: ") + SDL_GetError());
    std::unique_ptr<Window> w(new Window());
    // With high-DPI allowed, the drawable can have more pixels than the window has points, which
    // is why PumpEvents scales mouse positions.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    struct Attempt {
        int profile, major, minor;
        bool es;
    };
    // Tried in order: a desktop 3.3 core context first, then GLES 3.0.
    const Attempt attempts[] = {{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, false},
                                {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, true}};
    std::string why;
    for (const Attempt& a : attempts) {
        // SDL reads these attributes when it creates the window and the context, so they are set
        // before both and each attempt makes a new window.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        // No depth buffer: the scene is drawn into its own picture and copied over, so the
        // screen only ever takes that copy and the UI.
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        SDL_Window* sw =
            SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             options.size.x, options.size.y, flags);
        if (!sw) {
            // A later attempt overwrites this, so the final message carries the reason of the last
            // one that failed.
            why = SDL_GetError();
            continue;
        }
        SDL_GLContext ctx = SDL_GL_CreateContext(sw);
        if (!ctx) {
            why = SDL_GetError();
            // This window belongs to the failed attempt and is not yet held by w, so it has to be
            // destroyed here.
            SDL_DestroyWindow(sw);
            continue;
        }
        w->window_ = sw;
        w->context_ = ctx;
        w->es_ = a.es;
        // Waits for the display's refresh on each swap. It acts on the current context, which the
        // one just created is.
        SDL_GL_SetSwapInterval(1);
        return w;
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw std::runtime_error("cannot open a window with OpenGL 3.3 or GLES 3.0: " + why);
}

Window::~Window() {
    // The context goes first, while the window it was made for still exists.
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

glm::ivec2 Window::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w, &h);
    return {w, h};
}

int Window::refreshRate() const {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(static_cast<SDL_Window*>(window_));
    // SDL gives a negative index when it cannot tell the display, and a rate of 0 when the mode
    // does not state one; both end in the fallback.
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    return 60;
}

void Window::SwapBuffers() {
    SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
}

void Window::PumpEvents(World& world) {
    auto* sw = static_cast<SDL_Window*>(window_);
    // Measured once before the queue is drained, so every position in this call is converted with
    // the same size.
    const glm::ivec2 drawable = drawableSize();
    int ww = 0, wh = 0;
    SDL_GetWindowSize(sw, &ww, &wh);
    // A window of zero width or height gets a scale of 1 instead of a division by zero. For
    // example, a 540x960 window with a 1080x1920 drawable has scale 2, and the point (10, 20)
    // becomes (20, 1880).
    const glm::vec2 scale(ww > 0 ? static_cast<float>(drawable.x) / ww : 1.0f,
                          wh > 0 ? static_cast<float>(drawable.y) / wh : 1.0f);
    // Window points (y down) to drawable pixels (y up).
    const auto fromWindow = [&](float x, float y) {
        return glm::vec2(x * scale.x, static_cast<float>(drawable.y) - y * scale.y);
    };
    PointerInput& pointer = world.state().Get<PointerInput>();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                world.Quit();
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                if (e.type == SDL_KEYDOWN &&
                    (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK))
                    world.Quit();
                // Auto-repeats of a held key are dropped, so only real presses and releases reach
                // KeyInput. Keys that do not steer give 0 and stop here.
                if (const KeyInput::Key key = SteeringKey(e.key.keysym.sym); key && !e.key.repeat)
                    world.state().Get<KeyInput>().Set(key, e.type == SDL_KEYDOWN);
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        world.SetApplicationFocus(true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        // Releases go to the window that has the focus: none will reach us.
                        world.state().Get<KeyInput>().held = 0;
                        world.SetApplicationFocus(false);
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        world.SetApplicationPause(true);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
                        // Both events can arrive without a minimise before them, as when the
                        // window first appears, so only a paused world is resumed.
                        if (world.applicationPaused()) world.SetApplicationPause(false);
                        break;
                    case SDL_WINDOWEVENT_CLOSE:
                        world.Quit();
                        break;
                    default:
                        break;
                }
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                world.SetApplicationPause(true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                world.SetApplicationPause(false);
                break;
            case SDL_MOUSEBUTTONDOWN:
                // SDL marks mouse events made from touches with this id; those are left to the
                // finger cases below.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                    break;
                mouseDown_ = true;
                pointer.Push({PointerEventType::Down, 0, fromWindow(e.button.x, e.button.y)});
                break;
            case SDL_MOUSEMOTION:
                // Moves count only while the left button is down, so hovering pushes nothing.
                if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
                pointer.Push({PointerEventType::Move, 0, fromWindow(e.motion.x, e.motion.y)});
                break;
            case SDL_MOUSEBUTTONUP:
                // A release without a press seen here is dropped, which keeps every Up paired with
                // a Down.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                    !mouseDown_)
                    break;
                mouseDown_ = false;
                pointer.Push({PointerEventType::Up, 0, fromWindow(e.button.x, e.button.y)});
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Finger positions run from 0 to 1 with y down, so they are scaled by the drawable
                // and not by the window scale: (0.6, 0.25) on 540x960 becomes (324, 720).
                const glm::vec2 p(e.tfinger.x * static_cast<float>(drawable.x),
                                  (1.0f - e.tfinger.y) * static_cast<float>(drawable.y));
                const long long id = static_cast<long long>(e.tfinger.fingerId);
                // The first finger down owns pointer 1 until it lifts. Others are ignored
                // meanwhile, and one already resting on the screen does not take over afterwards:
                // it has to come down again.
                if (e.type == SDL_FINGERDOWN && firstFinger_ < 0) {
                    firstFinger_ = id;
                    pointer.Push({PointerEventType::Down, 1, p});
                } else if (id == firstFinger_) {
                    if (e.type == SDL_FINGERUP) {
                        firstFinger_ = -1;
                        pointer.Push({PointerEventType::Up, 1, p});
                    } else {
                        pointer.Push({PointerEventType::Move, 1, p});
                    }
                }
                break;
            }
            default:
                break;
        }
    }
    Screen& screen = world.state().Get<Screen>();
    screen.width = drawable.x;
    screen.height = drawable.y;
    float ddpi = 0;
    // When the display does not tell its density, Screen keeps the dpi it had.
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(sw), &ddpi, nullptr, nullptr) == 0 && ddpi > 0)
        screen.dpi = ddpi;
}

}  // namespace engine
