// The browser build's window: the page's canvas with a WebGL 2 context (the renderer's GLES 3.0
// path). The page lays the canvas out; the drawable follows its size in device pixels. Pointer
// events of the canvas become PointerInput events as the desktop window makes them: the mouse
// is pointer 0 while its left button is held, the first finger (or pen) is pointer 1 and other
// fingers are ignored. The arrow keys and A/D steer through KeyInput (all released when the
// page loses the focus). A hidden page pauses the application. The first press also starts
// the audio, which browsers keep suspended until the player touches the page.
#include "engine/window/Window.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <emscripten/html5_webgl.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "engine/loop/World.h"
#include "engine/render/Screen.h"
#include "engine/input/KeyInput.h"
#include "engine/input/PointerInput.h"

namespace {

// Kinds of queued event, as the page's listeners write them.
constexpr int kDown = 0;
constexpr int kMove = 1;
constexpr int kUp = 2;
constexpr int kHidden = 3;
constexpr int kShown = 4;
constexpr int kKeyDown = 5;  // the pointer id field holds the KeyInput::Key
constexpr int kKeyUp = 6;
constexpr int kKeysReleased = 7;
constexpr int kFields = 4;  // kind, pointer id, x, y (CSS pixels from the canvas's top left)
constexpr int kMaxEvents = 256;

// clang-format off
EM_JS(void, flexrun_window_listen, (), {
    const canvas = Module["canvas"] || document.getElementById("canvas");
    const queue = (Module.flexrunEvents = []);
    let finger = null;  // the pointerId of the touch or pen that steers
    let mouse = false;
    // The state of the game's audio output is shown on the page (window.flexrun.audio).
    const page = (globalThis.flexrun = globalThis.flexrun || {});
    const audioOn = () => {
        if (typeof AL === "undefined" || !AL.contexts) return;
        for (const id in AL.contexts) {
            const c = AL.contexts[id];
            if (!c || !c.audioCtx) continue;
            page.audio = c.audioCtx.state;
            if (c.audioCtx.state !== "running")
                c.audioCtx.resume().then(() => { page.audio = c.audioCtx.state; }, () => {});
        }
    };
    const at = (e) => {
        const r = canvas.getBoundingClientRect();
        return [e.clientX - r.left, e.clientY - r.top];
    };
    canvas.addEventListener("pointerdown", (e) => {
        audioOn();
        if (e.pointerType === "mouse") {
            if (e.button !== 0) return;
            mouse = true;
            queue.push(0, 0, ...at(e));
        } else {
            if (finger !== null) return;
            finger = e.pointerId;
            queue.push(0, 1, ...at(e));
        }
        canvas.setPointerCapture(e.pointerId);
        e.preventDefault();
    });
    canvas.addEventListener("pointermove", (e) => {
        if (e.pointerType === "mouse" ? mouse : e.pointerId === finger)
            queue.push(1, e.pointerType === "mouse" ? 0 : 1, ...at(e));
    });
    const up = (e) => {
        if (e.pointerType === "mouse") {
            if (!mouse || (e.type === "pointerup" && e.button !== 0)) return;
            mouse = false;
            queue.push(2, 0, ...at(e));
        } else if (e.pointerId === finger) {
            finger = null;
            queue.push(2, 1, ...at(e));
        }
    };
    canvas.addEventListener("pointerup", up);
    canvas.addEventListener("pointercancel", up);
    canvas.addEventListener("contextmenu", (e) => e.preventDefault());
    document.addEventListener("visibilitychange", () => {
        queue.push(document.hidden ? 3 : 4, 0, 0, 0);
    });
    const keys = {ArrowLeft: 1, ArrowRight: 2, KeyA: 4, KeyD: 8};
    const key = (down) => (e) => {
        const k = keys[e.code];
        if (!k || e.repeat) return;
        queue.push(down ? 5 : 6, k, 0, 0);
        e.preventDefault();
    };
    window.addEventListener("keydown", key(true));
    window.addEventListener("keyup", key(false));
    window.addEventListener("blur", () => queue.push(7, 0, 0, 0));
});

// Moves up to `max` queued events into `out` (kFields numbers each); returns how many.
EM_JS(int, flexrun_window_take, (float* out, int max), {
    const queue = Module.flexrunEvents || [];
    const n = Math.min(max, queue.length / 4);
    for (let i = 0; i < n * 4; ++i) HEAPF32[(out >> 2) + i] = queue[i];
    queue.splice(0, n * 4);
    return n;
});

// Writes the drawable size, the canvas's CSS size and the device pixel ratio. With `fit`, first
// sizes the canvas's drawing buffer to its laid-out size in device pixels.
EM_JS(void, flexrun_window_size, (int fit, int* size, float* css), {
    const canvas = Module["canvas"] || document.getElementById("canvas");
    const ratio = window.devicePixelRatio || 1;
    const w = Math.max(1, canvas.clientWidth), h = Math.max(1, canvas.clientHeight);
    let pw = canvas.width, ph = canvas.height;
    if (fit) {
        pw = Math.max(1, Math.round(w * ratio));
        ph = Math.max(1, Math.round(h * ratio));
        if (canvas.width !== pw) canvas.width = pw;
        if (canvas.height !== ph) canvas.height = ph;
    }
    HEAP32[size >> 2] = pw;
    HEAP32[(size >> 2) + 1] = ph;
    HEAPF32[css >> 2] = w;
    HEAPF32[(css >> 2) + 1] = h;
    HEAPF32[(css >> 2) + 2] = ratio;
});
// clang-format on

void* WebGlProc(const char* name) {
    return emscripten_webgl_get_proc_address(name);
}

}  // namespace

namespace engine {

gl::GetProcFn Window::getProc() {
    return &WebGlProc;
}

std::unique_ptr<Window> Window::Open(const Options&) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = false;
    attributes.depth = true;
    attributes.stencil = false;
    attributes.antialias = false;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
        emscripten_webgl_create_context("#canvas", &attributes);
    if (context <= 0)
        throw std::runtime_error("this browser cannot make a WebGL 2 context on the page's canvas");
    if (emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS) {
        emscripten_webgl_destroy_context(context);
        throw std::runtime_error("the page's WebGL 2 context cannot be made current");
    }
    std::unique_ptr<Window> w(new Window());
    w->context_ = reinterpret_cast<void*>(static_cast<std::intptr_t>(context));
    w->es_ = true;
    flexrun_window_listen();
    return w;
}

Window::~Window() {
    if (context_)
        emscripten_webgl_destroy_context(
            static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(reinterpret_cast<std::intptr_t>(context_)));
}

glm::ivec2 Window::drawableSize() const {
    int size[2] = {1, 1};
    float css[3] = {1, 1, 1};
    flexrun_window_size(0, size, css);
    return {size[0], size[1]};
}

// The browser paces the frames (one per animation frame, at the display's rate).
int Window::refreshRate() const {
    return 60;
}

// The browser shows the frame when the animation frame that drew it ends.
void Window::SwapBuffers() {}

void Window::PumpEvents(World& world) {
    int size[2] = {1, 1};
    float css[3] = {1, 1, 1};
    flexrun_window_size(1, size, css);
    const glm::ivec2 drawable(size[0], size[1]);
    // CSS pixels of the canvas (y down) to drawable pixels (y up).
    const glm::vec2 scale(static_cast<float>(drawable.x) / css[0],
                          static_cast<float>(drawable.y) / css[1]);
    PointerInput& pointer = world.state().Get<PointerInput>();
    float events[kMaxEvents * kFields];
    int n = 0;
    while ((n = flexrun_window_take(events, kMaxEvents)) > 0) {
        for (int i = 0; i < n; ++i) {
            const float* e = events + i * kFields;
            const int kind = static_cast<int>(e[0]);
            const glm::vec2 p(e[2] * scale.x, static_cast<float>(drawable.y) - e[3] * scale.y);
            const int id = static_cast<int>(e[1]);
            switch (kind) {
                case kDown:
                    pointer.Push({PointerEventType::Down, id, p});
                    break;
                case kMove:
                    pointer.Push({PointerEventType::Move, id, p});
                    break;
                case kUp:
                    pointer.Push({PointerEventType::Up, id, p});
                    break;
                case kHidden:
                    world.SetApplicationPause(true);
                    break;
                case kShown:
                    if (world.applicationPaused()) world.SetApplicationPause(false);
                    break;
                case kKeyDown:
                case kKeyUp:
                    world.state().Get<KeyInput>().Set(static_cast<KeyInput::Key>(id),
                                                      kind == kKeyDown);
                    break;
                case kKeysReleased:
                    world.state().Get<KeyInput>().held = 0;
                    break;
                default:
                    break;
            }
        }
    }
    Screen& screen = world.state().Get<Screen>();
    screen.width = drawable.x;
    screen.height = drawable.y;
    // CSS defines 96 pixels per inch; the device pixel ratio scales it to the drawable.
    screen.dpi = 96.0f * css[2];
}

}  // namespace engine
