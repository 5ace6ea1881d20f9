/*
 * Makes an OpenGL context that has no window or surface, through EGL's surfaceless platform.
 * Create opens the display, tries desktop GL 3.3 core and then GLES 3.0, and returns the first
 * context that can be made current, already current on the calling thread. When nothing works it
 * returns null and writes the reason to whyNot if one was given. The object then owns the context,
 * and its destructor releases it.
 */
#include "engine/render/gl/OffscreenContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

namespace engine {
namespace {
void* EglProc(const char* name) {
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}
}  // namespace

gl::GetProcFn OffscreenContext::getProc() {
    return &EglProc;
}

std::unique_ptr<OffscreenContext> OffscreenContext::Create(std::string* whyNot, bool esOnly) {
    const auto fail = [&](const std::string& why) -> std::unique_ptr<OffscreenContext> {
        if (whyNot) *whyNot = why;
        return nullptr;
    };
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    EGLDisplay display = EGL_NO_DISPLAY;
    // A missing entry point leaves display at EGL_NO_DISPLAY, so it ends in the same failure as a
    // refused platform.
    if (getPlatformDisplay)
        display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY) return fail("EGL has no surfaceless platform");
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display, &major, &minor)) return fail("EGL cannot be initialised");

    std::unique_ptr<OffscreenContext> ctx(new OffscreenContext());
    ctx->display_ = display;
    struct Attempt {
        EGLenum api;
        EGLint renderable;
        bool es;
    };
    // Order is preference: with esOnly false, GLES is reached only after desktop GL fails; with
    // esOnly true, the first entry is skipped and desktop GL is never tried.
    const Attempt attempts[] = {{EGL_OPENGL_API, EGL_OPENGL_BIT, false},
                                {EGL_OPENGL_ES_API, EGL_OPENGL_ES3_BIT, true}};
    for (const Attempt& a : attempts) {
        if (esOnly && !a.es) continue;
        // eglCreateContext makes a context for the API bound on this thread, so the bind must come
        // first.
        if (!eglBindAPI(a.api)) continue;
        const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, a.renderable, EGL_NONE};
        EGLConfig config = nullptr;
        // Stays 0 when no config matches, and the context is then requested without a config.
        EGLint count = 0;
        eglChooseConfig(display, configAttribs, &config, 1, &count);
        EGLint desktop[] = {EGL_CONTEXT_MAJOR_VERSION,
                            3,
                            EGL_CONTEXT_MINOR_VERSION,
                            3,
                            EGL_CONTEXT_OPENGL_PROFILE_MASK,
                            EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                            EGL_NONE};
        EGLint es[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
        EGLContext c = eglCreateContext(display, count > 0 ? config : EGL_NO_CONFIG_KHR,
                                        EGL_NO_CONTEXT, a.es ? es : desktop);
        if (c == EGL_NO_CONTEXT) continue;
        // A context that cannot be current without a surface is no use here, so it is destroyed
        // before the next attempt.
        if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, c)) {
            eglDestroyContext(display, c);
            continue;
        }
        ctx->context_ = c;
        ctx->es_ = a.es;
        return ctx;
    }
    return fail("EGL offers no GL 3.3 core or GLES 3.0 context without a surface");
}

OffscreenContext::~OffscreenContext() {
    auto display = static_cast<EGLDisplay>(display_);
    // Create can drop an object that never got a context. A current context is only destroyed once
    // released, hence the release first.
    if (context_) {
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display, static_cast<EGLContext>(context_));
    }
    // The display is left initialised: EGL counts no references, and another context of this
    // process (a later test) may still use it.
}

void OffscreenContext::MakeCurrent() {
    eglMakeCurrent(static_cast<EGLDisplay>(display_), EGL_NO_SURFACE, EGL_NO_SURFACE,
                   static_cast<EGLContext>(context_));
}

}  // namespace engine
