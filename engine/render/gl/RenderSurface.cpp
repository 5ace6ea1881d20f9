/*
 * Sets up a GL renderer without a window and lends it to a World for as long as the surface lives.
 * Create makes the context, configures the renderer from it and installs it in the World; the
 * destructor undoes this in reverse. The World must outlive the surface, which keeps only a
 * pointer to it.
 */
#include "engine/render/gl/RenderSurface.h"

#include "engine/loop/World.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Screen.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/OffscreenContext.h"

namespace engine {

std::unique_ptr<OffscreenSurface> OffscreenSurface::Create(World& world, glm::ivec2 size,
                                                           std::string* whyNot, bool esOnly) {
    auto context = OffscreenContext::Create(whyNot, esOnly);
    if (!context) return nullptr;
    std::unique_ptr<OffscreenSurface> s(new OffscreenSurface());
    s->world_ = &world;
    gl::GlRenderer::Options options;
    options.getProc = OffscreenContext::getProc();
    options.es = context->es();
    options.offscreenScreen = true;
    options.screenDepth = false;
    options.programCache = gl::ProgramCache::Directory();
    auto renderer = std::make_unique<gl::GlRenderer>(options);
    // Taken before the move into Install, which leaves `renderer` null.
    s->renderer_ = renderer.get();
    s->context_ = std::move(context);
    Graphics::Install(world, std::move(renderer));
    s->Resize(size);
    return s;
}

OffscreenSurface::~OffscreenSurface() {
    // The renderer's GL objects go first, while the context is still current.
    if (world_) {
        // Another context may have become current since Create. `context_` is a member, so it is
        // destroyed only after this body.
        context_->MakeCurrent();
        Graphics::Uninstall(*world_);
    }
}

void OffscreenSurface::Resize(glm::ivec2 size) {
    Screen& screen = world_->state().Get<Screen>();
    screen.width = size.x;
    screen.height = size.y;
}

Image OffscreenSurface::ReadScreen() {
    const Screen& screen = world_->state().Get<Screen>();
    return renderer_->ReadPixels(nullptr, {0, 0, screen.width, screen.height});
}

}  // namespace engine
