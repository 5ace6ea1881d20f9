#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace engine {

// An axis-aligned box given by its centre and half-size.
struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};

    Bounds() = default;
    Bounds(const glm::vec3& c, const glm::vec3& size) : center(c), extents(size * 0.5f) {}
    static Bounds MinMax(const glm::vec3& lo, const glm::vec3& hi) {
        return Bounds((lo + hi) * 0.5f, hi - lo);
    }

    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
    glm::vec3 size() const { return extents * 2.0f; }
    void Encapsulate(const glm::vec3& p);
    void Encapsulate(const Bounds& b);
    bool Contains(const glm::vec3& p) const;
    // The axis-aligned box around this box after `m` (a world box from a local one).
    Bounds Transformed(const glm::mat4& m) const;
};

}  // namespace engine
