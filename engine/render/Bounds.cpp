/*
 * Grows, tests and transforms axis-aligned boxes; both Encapsulate overloads take the outermost
 * corners and let MinMax turn them back into centre and half-size.
 */
#include "engine/render/Bounds.h"

#include <glm/common.hpp>

namespace engine {

void Bounds::Encapsulate(const glm::vec3& p) {
    *this = MinMax(glm::min(min(), p), glm::max(max(), p));
}

void Bounds::Encapsulate(const Bounds& b) {
    *this = MinMax(glm::min(min(), b.min()), glm::max(max(), b.max()));
}

bool Bounds::Contains(const glm::vec3& p) const {
    const glm::vec3 lo = min(), hi = max();
    return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
}

Bounds Bounds::Transformed(const glm::mat4& m) const {
    // Arvo's method: the new half-size is |M| times the old one.
    const glm::vec3 c = glm::vec3(m * glm::vec4(center, 1.0f));
    glm::vec3 e(0.0f);
    // m[j][i] is column j, row i. Absolute values stop opposite signs cancelling: a quarter turn
    // about z takes extents (1, 2, 3) to (2, 1, 3).
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) e[i] += glm::abs(m[j][i]) * extents[j];
    Bounds out;
    out.center = c;
    out.extents = e;
    return out;
}

}  // namespace engine
