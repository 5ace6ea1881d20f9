#pragma once

#include <array>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/platform/Color.h"

namespace engine {

// One corner of a world-space quad.
struct QuadVertex {
    glm::vec3 position;
    glm::vec2 uv;  // v = 0 at the top of the picture
    Color color;
};

// Where the camera drawing quads stands, for quads that face it (billboards, particles).
struct QuadView {
    glm::vec3 position{0.0f};
    glm::vec3 right{1, 0, 0}, up{0, 1, 0}, forward{0, 0, 1};
};

// World-space quads a renderer hands the backend (sprites, world text, particles), two
// triangles each. The backend keeps one batch and clears it between draws, so filling it
// allocates only while it grows.
class QuadBatch {
public:
    // Corners in order around the quad, with their texture coordinates.
    void AddQuad(const std::array<glm::vec3, 4>& corners, const std::array<glm::vec2, 4>& uv,
                 const Color& color) {
        static constexpr int kOrder[6] = {0, 1, 2, 0, 2, 3};
        for (int i : kOrder) {
            const auto k = static_cast<std::size_t>(i);
            vertices_.push_back({corners[k], uv[k], color});
        }
    }
    void Clear() { vertices_.clear(); }
    bool empty() const { return vertices_.empty(); }
    const std::vector<QuadVertex>& vertices() const { return vertices_; }

private:
    std::vector<QuadVertex> vertices_;
};

}  // namespace engine
