#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "game/course/CoursePoint.h"

// A generated course: an ordered, unchanging list of points, point i at the end of segment i
// (the generator's starting position, the world origin, is not itself a point). Shared by
// everything that samples it; it holds no other state.
class CourseData final {
public:
    explicit CourseData(std::vector<CoursePoint> points) : points_(std::move(points)) {}

    int count() const { return static_cast<int>(points_.size()); }

    // The point at `progress` (counted in points from point 0) moved `lane` world units to the
    // course's right (negative: left). Between points the position and orientation blend
    // linearly; anywhere in [count - 1, count) gives the last point. A negative progress
    // extrapolates the first segment's step from the world origin (needs two points).
    // Throws std::out_of_range when progress is count or more (or NaN), or when the course is
    // too short for the request; nothing is clamped.
    CoursePoint GetPointAt(float progress, float lane) const;

private:
    const CoursePoint& At(long index) const;

    std::vector<CoursePoint> points_;
};
