/*
 * Implements the renderer that draws nothing and the switching of a World's renderer. The null
 * renderer remembers one clear colour per render target and answers read-backs with it. Graphics
 * owns the backend together with the Render phase hook that calls it, so the two have to be
 * changed as a pair.
 */
#include "engine/render/RenderBackend.h"

#include <algorithm>

#include "engine/loop/World.h"
#include "engine/platform/ProcessState.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"

namespace engine {

void NullRenderer::RenderCamera(Camera& camera) {
    if (!camera.targetTexture) return;
    // The Depth and Nothing flags clear no colour, so the target keeps the one from an earlier
    // camera.
    if (camera.clearFlags == CameraClearFlags::SolidColor)
        camera.targetTexture->nullRendererClear = camera.backgroundColor;
    else if (camera.clearFlags == CameraClearFlags::Skybox)
        camera.targetTexture->nullRendererClear = RenderSettings::Current().skyHorizon;
}

std::optional<RenderBackend::SolidRead> NullRenderer::ReadSolid(RenderTexture* source,
                                                                const RectInt& rect) const {
    const Screen& screen = Screen::Current();
    const int w = source ? source->width() : screen.width;
    const int h = source ? source->height() : screen.height;
    const int x0 = std::clamp(rect.x, 0, w), y0 = std::clamp(rect.y, 0, h);
    // Both edges are clamped, not the width: x = -10 with width 30 on a target 20 wide runs from 0
    // to 20. A rectangle wholly outside gets size 0, never a negative one.
    const int x1 = std::clamp(rect.x + rect.width, 0, w),
              y1 = std::clamp(rect.y + rect.height, 0, h);
    const Color c = source ? source->nullRendererClear : Color::black();
    const auto byte = [](float v) {
        // Adding 0.5 rounds to the nearest value, so 0.5 becomes 128.
        return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    return SolidRead{x1 - x0, y1 - y0, {byte(c.r), byte(c.g), byte(c.b), byte(c.a)}};
}

Image NullRenderer::ReadPixels(RenderTexture* source, const RectInt& rect) {
    const SolidRead solid = *ReadSolid(source, rect);
    Image out(solid.width, solid.height);
    out.Fill(solid.pixel);
    return out;
}

Graphics& Graphics::Current() {
    return ProcessState::Current().Get<Graphics>();
}

void Graphics::Install(World& world, std::unique_ptr<RenderBackend> backend) {
    Graphics& g = world.state().Get<Graphics>();
    // The old hook holds a raw pointer to the old backend, so it must go before that backend is
    // destroyed.
    if (g.hook_) world.RemoveHook(g.hook_);
    g.backend = std::move(backend);
    RenderBackend* raw = g.backend.get();
    g.hook_ = world.AddHook(World::Phase::Render, [raw] { raw->RenderFrame(); });
}

void Graphics::Uninstall(World& world) {
    Graphics& g = world.state().Get<Graphics>();
    if (g.hook_) world.RemoveHook(g.hook_);
    // Zero means that no hook is set, so a second Uninstall removes nothing.
    g.hook_ = 0;
    g.backend = std::make_unique<NullRenderer>();
}

RenderSettings& RenderSettings::Current() {
    return ProcessState::Current().Get<RenderSettings>();
}
Screen& Screen::Current() {
    return ProcessState::Current().Get<Screen>();
}

}  // namespace engine
