#pragma once

#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine::physics {

// A collider's shape placed in the world, as the narrow phase tests it.
struct WorldShape {
    enum class Kind : std::uint8_t { Box, Sphere, Capsule };
    Kind kind = Kind::Sphere;
    glm::vec3 center{0.0f};  // box and sphere centre; middle of a capsule's segment
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // box axes
    glm::vec3 halfExtents{0.0f};                 // box
    glm::vec3 axis{0.0f, 1.0f, 0.0f};            // capsule segment direction (unit)
    float halfSegment = 0.0f;                    // capsule: half the segment between the caps
    float radius = 0.0f;                         // sphere and capsule

    // World axis-aligned bounds.
    void Bounds(glm::vec3& lo, glm::vec3& hi) const;
};

struct Overlap {
    glm::vec3 point{0.0f};   // a point in the overlapping region (approximate for boxes)
    glm::vec3 normal{0.0f};  // unit, from b towards a
};

// Whether a and b overlap (touching counts); fills `out` when they do.
bool TestOverlap(const WorldShape& a, const WorldShape& b, Overlap& out);

}  // namespace engine::physics
