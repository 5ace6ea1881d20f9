#include "game/course/CourseSplineNodes.h"

std::vector<CourseSplineNode> MakeCourseSplineNodes(const CourseData& courseData) {
    const int count = courseData.count();
    auto at = [&](int k) { return courseData.GetPointAt(static_cast<float>(k), 0.0f).position(); };
    std::vector<CourseSplineNode> nodes;
    nodes.reserve(static_cast<std::size_t>(count > 0 ? count + 11 : 11));
    for (int k = -10; k < count; ++k) {
        const glm::vec3 p = at(k);
        // A fifth of the way towards the next point; on the node itself at the last point
        // (set exactly, not blended, so that it lies on the node to the bit).
        nodes.push_back({p, k < count - 1 ? at(k + 1) * 0.2f + p * 0.8f : p});
    }
    const glm::vec3 last = at(count - 1);
    const glm::vec3 end = last + (last - at(count - 2)) * 2.0f;
    nodes.push_back({end, end});
    return nodes;
}
