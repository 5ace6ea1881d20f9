#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

class Spline;

// A flat strip of road laid along a spline, in the spline's local frame: two vertices per
// cross-section (left edge, then right edge, seen along the direction of travel), triangles
// clockwise seen from above.
struct RoadGeometry {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;  // u: 0 on the left edge, 1 on the right; v: distance / tile
    std::vector<std::uint32_t> triangles;
};

struct RoadSettings {
    float width = 6.0f;       // lanes -3 to +3
    float tileLength = 6.0f;  // length of road one repeat of the texture covers
    float step = 1.0f;        // largest distance between cross-sections
};

// Extrudes the road along the built spline; empty when the spline is not built or has no
// length. Width, tile length and step must be positive (a step is clamped to 0.01 at least).
RoadGeometry BuildRoadGeometry(const Spline& spline, const RoadSettings& settings = {});

}  // namespace engine
