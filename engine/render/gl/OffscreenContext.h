#pragma once

#include <memory>
#include <string>

#include "engine/render/gl/GlApi.h"

namespace engine {

// A GL context with no window and no display (EGL on Mesa's surfaceless platform), for
// rendering frames to files on machines without a screen. Desktop GL 3.3 core is tried first,
// then GLES 3.0. The renderer draws the screen into its own framebuffer.
class OffscreenContext {
public:
    // The context, made current; nullptr when none can be made, with the reason in `whyNot`.
    // With `esOnly`, only GLES 3.0 is tried (the phones' API, for tests of the ES shaders).
    static std::unique_ptr<OffscreenContext> Create(std::string* whyNot = nullptr,
                                                    bool esOnly = false);
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    void MakeCurrent();
    bool es() const { return es_; }
    static gl::GetProcFn getProc();

private:
    OffscreenContext() = default;
    void* display_ = nullptr;
    void* context_ = nullptr;
    bool es_ = false;
};

}  // namespace engine
