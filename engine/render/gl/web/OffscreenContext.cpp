// The browser build has no context without a page: the page's canvas is the only one (see
// engine/window/web/Window.cpp), so an offscreen context is never available.
#include "engine/render/gl/OffscreenContext.h"

namespace engine {

gl::GetProcFn OffscreenContext::getProc() {
    return nullptr;
}

std::unique_ptr<OffscreenContext> OffscreenContext::Create(std::string* whyNot, bool) {
    if (whyNot) *whyNot = "the browser build draws into its page's canvas only";
    return nullptr;
}

OffscreenContext::~OffscreenContext() = default;

void OffscreenContext::MakeCurrent() {}

}  // namespace engine
