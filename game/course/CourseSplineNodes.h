#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "game/course/CourseData.h"

// One node of the road's spline: where it lies and its direction handle.
struct CourseSplineNode {
    glm::vec3 position;
    glm::vec3 handle;
};

// The spline nodes that lay the road along a course: ten before point 0 (extrapolated back
// from the world origin), one per point with its handle a fifth of the way towards the next
// point (on the node itself at the last point), and one more two segments' steps beyond the
// goal. count + 11 nodes. Throws std::out_of_range for a course of fewer than two points.
std::vector<CourseSplineNode> MakeCourseSplineNodes(const CourseData& courseData);
