#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/platform/Image.h"
#include "game/course/CoursePoint.h"
#include "game/course/CourseSplineNodes.h"

// Everything a stage lays out for its course, computed without templates or a window: the
// points, the road's spline nodes, the goal and the carpet as the stage places them. Backs
// the "course" command (level design and checking a stage by eye).
struct CourseReport {
    struct Pose {
        glm::vec3 position;
        glm::vec3 rotation;  // Euler angles in degrees, as set on the object
    };

    std::int32_t stage = 0;
    int length = 0;
    std::vector<CoursePoint> points;
    std::vector<CourseSplineNode> splineNodes;
    Pose goal{};
    Pose carpet{};

    // The course that stage `stage` builds (seed = stage, its length, segments of 2).
    static CourseReport ForStage(std::int32_t stage);

    // One line of compact JSON; every float with 9 significant digits.
    std::string ToJson() const;
    // A few readable lines: length, goal, carpet, bends and height.
    std::string ToSummary() const;
    // A top-down map (+z up the picture, +x to the right): road with edge and lane lines, the
    // chequered start line, the goal line and the carpet.
    engine::Image DrawMap() const;
};
