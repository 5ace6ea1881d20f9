/*
 * Samples the spline at even distances and turns each sample into a left and a right vertex,
 * joining neighbouring cross-sections with two triangles.
 */
#include "engine/spline/RoadGeometry.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/spline/Spline.h"

namespace engine {

RoadGeometry BuildRoadGeometry(const Spline& spline, const RoadSettings& settings) {
    RoadGeometry road;
    const float length = spline.length();
    if (!spline.isBuilt() || length <= 0.0f) return road;
    const float step = std::max(settings.step, 0.01f);
    // One more section than there are steps, to close the far end: length 10 with step 3 gives 5
    // sections, at 0, 3, 6, 9 and 10. The min below pulls the last one back from 12 to the end.
    const auto sections = static_cast<std::size_t>(std::ceil(length / step)) + 1;
    road.positions.reserve(sections * 2);
    road.normals.reserve(sections * 2);
    road.uvs.reserve(sections * 2);
    road.triangles.reserve((sections - 1) * 6);
    const float half = settings.width * 0.5f;
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    for (std::size_t i = 0; i < sections; ++i) {
        const float distance = std::min(static_cast<float>(i) * step, length);
        const SplineSample s = spline.SampleAtDistance(distance);
        // Facing (sin o, 0, cos o), the right-hand side is (cos o, 0, -sin o): up x forward.
        glm::vec3 right = glm::cross(up, s.tangent);
        // A vertical tangent is parallel to up and leaves a zero cross product, which cannot be
        // normalised, so +x stands in.
        right = glm::dot(right, right) > 1e-12f ? glm::normalize(right) : glm::vec3(1, 0, 0);
        const glm::vec3 normal = glm::normalize(glm::cross(s.tangent, right));
        const float v = distance / settings.tileLength;
        road.positions.push_back(s.position - right * half);
        road.positions.push_back(s.position + right * half);
        road.normals.push_back(normal);
        road.normals.push_back(normal);
        road.uvs.emplace_back(0.0f, v);
        road.uvs.emplace_back(1.0f, v);
        if (i == 0) continue;
        // For i = 1 the corners are l0 = 0, r0 = 1, l1 = 2, r1 = 3, giving triangles 0,2,1 and
        // 2,3,1. The first section has none before it to join.
        const auto l0 = static_cast<std::uint32_t>(2 * (i - 1));
        const std::uint32_t r0 = l0 + 1, l1 = l0 + 2, r1 = l0 + 3;
        road.triangles.insert(road.triangles.end(), {l0, l1, r0, l1, r1, r0});
    }
    return road;
}

}  // namespace engine
