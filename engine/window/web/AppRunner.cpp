// The browser build's run loop: one World step per animation frame of the page.
//
// A page cannot block in a loop, so RunWorld never returns here: it hands the frames to the
// browser and leaves the call stack it was called on suspended. The caller's World lives on
// that stack, so the WebAssembly stack pointer is put back below RunWorld's frame before each
// animation frame: nothing the page runs later reuses the suspended frames, and the World
// stays as its caller made it. When the World quits, the frames stop and the page stays.
#include "engine/window/AppRunner.h"

#include <emscripten/emscripten.h>

#include <exception>
#include <memory>
#include <stdexcept>

#include "engine/loop/World.h"
#include "engine/platform/Log.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/window/Window.h"

namespace {

// Everything a frame needs, alive as long as the page (never freed: the run never ends).
struct WebRun {
    engine::World* world = nullptr;
    std::unique_ptr<engine::Window> window;
    engine::RunOptions options;
    engine::RunReport report;
    double last = 0;
    // Frame timings over the last second, for the page (window.flexrun.stats).
    double windowStart = 0, frameSum = 0, stepSum = 0;
    int windowFrames = 0;
};

// clang-format off
// Runs flexrun_web_frame(run) on every animation frame until it returns 0, and abandons the
// calling stack (emscripten's "unwind": the runtime stays alive, no destructors run).
EM_JS(void, flexrun_web_run_frames, (void* run), {
    const stack = stackSave();
    const frame = () => {
        stackRestore(stack);
        if (_flexrun_web_frame(run)) requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
    throw "unwind";
});

// Publishes the frame timings on the page: the time between animation frames and the time a
// World step takes, both in milliseconds, averaged over the last second.
EM_JS(void, flexrun_web_report_frames, (int frames, double frameMs, double stepMs), {
    const page = (globalThis.flexrun = globalThis.flexrun || {});
    page.stats = {frames: frames, frameMs: frameMs, stepMs: stepMs};
});

// Tells the page that the game has stopped, and why when it failed.
EM_JS(void, flexrun_web_stopped, (const char* why), {
    const page = (globalThis.flexrun = globalThis.flexrun || {});
    page.stopped = why ? UTF8ToString(why) : "quit";
});
// clang-format on

bool Finished(const WebRun& run) {
    return run.world->quitting() ||
           (run.options.seconds >= 0 && run.world->time().time >= run.options.seconds);
}

}  // namespace

// One animation frame; 1 while the run goes on.
extern "C" EMSCRIPTEN_KEEPALIVE int flexrun_web_frame(WebRun* run) {
    try {
        run->window->PumpEvents(*run->world);
        const double now = emscripten_get_now();
        float dt = static_cast<float>((now - run->last) / 1000.0);
        run->frameSum += now - run->last;
        run->last = now;
        if (dt <= 0.0f) dt = 1.0f / 60.0f;
        // A hook that ends the run ends it before this frame.
        const bool step = !run->options.beforeStep || run->options.beforeStep(*run->world, dt);
        if (step) {
            run->world->Step(dt);
            ++run->report.frames;
        }
        const double stepped = emscripten_get_now();
        run->stepSum += stepped - now;
        ++run->windowFrames;
        if (stepped - run->windowStart >= 1000.0) {
            flexrun_web_report_frames(run->report.frames, run->frameSum / run->windowFrames,
                                      run->stepSum / run->windowFrames);
            run->windowStart = stepped;
            run->frameSum = run->stepSum = 0;
            run->windowFrames = 0;
        }
        if (step && !Finished(*run)) return 1;
        flexrun_web_stopped(nullptr);
    } catch (const std::exception& e) {
        engine::Log::Error("AppRunner", std::string("the game stopped: ") + e.what());
        flexrun_web_stopped(e.what());
    }
    engine::Graphics::Uninstall(*run->world);
    return 0;
}

namespace engine {

RunReport RunWorld(World& world, const RunOptions& options) {
    if (options.headless || !options.framesDir.empty() || !options.screenshotFile.empty() ||
        !options.videoFile.empty())
        throw std::runtime_error(
            "the browser build runs in its page only (no headless runs, frames, screenshots or "
            "videos)");
    auto* run = new WebRun();
    run->world = &world;
    run->options = options;
    run->window = Window::Open({});
    gl::GlRenderer::Options ro;
    ro.getProc = Window::getProc();
    ro.es = run->window->es();
    ro.textureSwizzle = false;  // WebGL 2 has no texture swizzles
    auto renderer = std::make_unique<gl::GlRenderer>(ro);
    run->report.renderer = renderer->description();
    Graphics::Install(world, std::move(renderer));
    run->window->PumpEvents(world);
    run->last = run->windowStart = emscripten_get_now();
    flexrun_web_run_frames(run);
    return run->report;  // not reached: the frames run on the browser's animation frames
}

}  // namespace engine
