#include "engine/window/AppRunner.h"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <thread>

#include "engine/loop/World.h"
#include "engine/platform/FatalFault.h"
#include "engine/platform/Image.h"
#include "engine/platform/Log.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Screen.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/RenderSurface.h"
#include "engine/window/ProgressLine.h"
#include "engine/window/VideoEncoder.h"
#include "engine/window/Window.h"

namespace engine {
namespace {

// Writes frames after the renderer has drawn them (a Render hook added after the renderer's).
class FrameWriter {
public:
    FrameWriter(World& world, const RunOptions& options, RunReport& report)
        : world_(world), options_(options), report_(report) {
        if (!options.framesDir.empty()) std::filesystem::create_directories(options.framesDir);
        if (!options.screenshotFile.empty() && options.screenshotFile.has_parent_path())
            std::filesystem::create_directories(options.screenshotFile.parent_path());
        if (!options.videoFile.empty()) {
            const Screen& s = world.state().Get<Screen>();
            const int fps = static_cast<int>(std::lround(1.0f / options.frameDt));
            video_ = std::make_unique<VideoEncoder>(options.videoFile, s.width, s.height, fps);
        }
        hook_ = world.AddHook(World::Phase::Render, [this] { Capture(); });
    }
    ~FrameWriter() { world_.RemoveHook(hook_); }

    bool screenshotDone() const { return report_.screenshotWritten; }
    // Ends the video; throws VideoError when the encoder failed.
    void Finish() {
        if (!video_) return;
        video_->Finish();
        report_.videoFrames = video_->frames();
    }

private:
    void Capture() {
        const bool frame = !options_.framesDir.empty();
        const bool video = video_ != nullptr;
        const bool shot = !options_.screenshotFile.empty() && !report_.screenshotWritten &&
                          world_.time().time + 1e-6 >= options_.screenshotAt;
        if (!frame && !shot && !video) return;
        const Screen& s = world_.state().Get<Screen>();
        const Image img =
            Graphics::Current().backend->ReadPixels(nullptr, {0, 0, s.width, s.height});
        if (frame) {
            char name[32];
            std::snprintf(name, sizeof name, "frame_%06d.png", ++report_.framesWritten);
            WritePng(options_.framesDir / name, img);
        }
        if (shot) {
            WritePng(options_.screenshotFile, img);
            report_.screenshotWritten = true;
        }
        if (video) video_->Write(img);
    }
    World& world_;
    const RunOptions& options_;
    RunReport& report_;
    World::HookId hook_ = 0;
    std::unique_ptr<VideoEncoder> video_;
};

bool TimeUp(World& world, const RunOptions& o, const FrameWriter* writer) {
    if (world.quitting()) return true;
    if (o.stopAfterScreenshot && writer && writer->screenshotDone()) return true;
    // Windowed, a fatal fault stays on screen until the player closes the window.
    if (o.headless && FatalFault::Message()) return true;
    if (o.seconds >= 0) return world.time().time >= o.seconds;
    if (!o.headless) return false;
    if (!o.screenshotFile.empty()) return writer && writer->screenshotDone();
    return world.time().time >= 3.0;
}

// A run that ended on a fatal fault fails with its message.
void ThrowFatalFault() {
    if (const std::string* message = FatalFault::Message()) throw std::runtime_error(*message);
}

}  // namespace

RunReport RunWorld(World& world, const RunOptions& options) {
    RunReport report;
    const bool wantsPixels = options.warmUp ||
        !options.framesDir.empty() || !options.screenshotFile.empty() || !options.videoFile.empty();
    // Clears the progress line however the run ends.
    struct ClearProgress {
        ~ClearProgress() { ProgressLine::Clear(); }
    } clearProgress;
    if (options.headless) {
        std::unique_ptr<OffscreenSurface> surface;
        if (wantsPixels) {
            std::string why;
            surface = OffscreenSurface::Create(world, options.size, &why);
            if (!surface)
                throw std::runtime_error(
                    "frames need an offscreen GL context, and there is none: " + why);
            report.renderer = surface->renderer().description();
            surface->renderer().SetRenderScale(options.renderScale);
        } else {
            Screen& s = world.state().Get<Screen>();
            s.width = options.size.x;
            s.height = options.size.y;
            report.renderer = "null";
        }
        std::unique_ptr<FrameWriter> writer;
        if (wantsPixels) writer = std::make_unique<FrameWriter>(world, options, report);
        const auto started = std::chrono::steady_clock::now();
        while (!TimeUp(world, options, writer.get())) {
            float dt = options.frameDt;
            if (options.beforeStep && !options.beforeStep(world, dt)) break;
            world.Step(dt);
            // With no swap to end the frame, the driver would queue frame after frame (and
            // their memory) without bound: each frame is finished before the next one starts.
            if (surface) surface->renderer().Finish();
            ++report.frames;
            if (options.progress && ProgressLine::Enabled()) {
                const double wall =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - started)
                        .count();
                char rate[64];
                std::snprintf(rate, sizeof rate, "frame %d, %.0f fps", report.frames,
                              wall > 0 ? report.frames / wall : 0.0);
                const std::string label = options.progressLabel ? options.progressLabel() : "";
                ProgressLine::Show(label.empty() ? std::string(rate) : label + ", " + rate);
            }
        }
        report.endTime = world.time().time;
        if (writer) writer->Finish();
        writer.reset();
        ThrowFatalFault();
        return report;
    }

    Window::Options wo;
    wo.size = options.size;
    wo.hidden = options.warmUp;
    auto window = Window::Open(wo);
    gl::GlRenderer::Options ro;
    ro.getProc = Window::getProc();
    ro.es = window->es();
    ro.screenDepth = false;  // the window has none (Window::Open)
    ro.programCache = gl::ProgramCache::Directory();
    auto renderer = std::make_unique<gl::GlRenderer>(ro);
    report.renderer = renderer->description();
    renderer->SetRenderScale(options.renderScale);
    Graphics::Install(world, std::move(renderer));
    // The renderer's GL objects go before the window's context, also when a frame throws.
    struct Uninstall {
        World& world;
        ~Uninstall() { Graphics::Uninstall(world); }
    } uninstall{world};
    auto writer = std::make_unique<FrameWriter>(world, options, report);
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    window->PumpEvents(world);
    while (!TimeUp(world, options, writer.get())) {
        window->PumpEvents(world);
        const auto now = Clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        if (dt <= 0.0f) dt = 1.0f / 60.0f;
        // Recording runs at a steady 60 frames per second of game time, whatever the machine.
        if (!options.framesDir.empty() || options.warmUp) dt = options.frameDt;
        if (options.beforeStep && !options.beforeStep(world, dt)) break;
        world.Step(dt);
        ++report.frames;
        window->SwapBuffers();
        // The swap waits for the display where vsync works; where it does not (a virtual
        // display, a driver that ignores it) the loop sleeps out the rest of the display's
        // frame instead of drawing hundreds of frames a second. Game time is unaffected: each
        // step is as long as the real time since the last.
        const auto period = std::chrono::duration<double>(1.0 / window->refreshRate());
        const auto spent = Clock::now() - now;
        if (spent < period && !options.warmUp) std::this_thread::sleep_for(period - spent);
        if (world.applicationPaused()) SDL_Delay(50);
    }
    report.endTime = world.time().time;
    writer->Finish();
    writer.reset();
    ThrowFatalFault();
    return report;
}

}  // namespace engine
