#pragma once

#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "engine/platform/Image.h"

namespace engine {

class OffscreenContext;
class World;
namespace gl {
class GlRenderer;
}

// A GL renderer drawing a World into an offscreen frame of a fixed size: the headless path of
// --frames and --screenshot, and the context of render tests and benchmarks.
class OffscreenSurface {
public:
    // Installs a GL renderer into `world` and sets the screen size; nullptr (with the reason
    // in `whyNot`) when this machine offers no offscreen GL context.
    static std::unique_ptr<OffscreenSurface> Create(World& world, glm::ivec2 size,
                                                    std::string* whyNot = nullptr,
                                                    bool esOnly = false);
    ~OffscreenSurface();

    gl::GlRenderer& renderer() { return *renderer_; }
    // The last rendered frame, rows from the top.
    Image ReadScreen();
    void Resize(glm::ivec2 size);

private:
    OffscreenSurface() = default;
    World* world_ = nullptr;
    std::unique_ptr<OffscreenContext> context_;
    gl::GlRenderer* renderer_ = nullptr;  // owned by the world's Graphics
};

}  // namespace engine
