/*
 * Samples a course at a fractional progress and shifts the result sideways by a lane offset. A
 * request takes one of three paths: extrapolation before the start, blending between two
 * neighbours, or the last point held through the tail. The first two and a tail with a lane then
 * share the lane shift at the end.
 */
#include "game/course/CourseData.h"

#include <stdexcept>
#include <string>

#include "game/course/CourseMath.h"

const CoursePoint& CourseData::At(long index) const {
    if (index < 0 || index >= static_cast<long>(points_.size()))
        throw std::out_of_range("course point " + std::to_string(index) +
                                " is out of range (the course has " +
                                std::to_string(points_.size()) + " points)");
    return points_[static_cast<std::size_t>(index)];
}

CoursePoint CourseData::GetPointAt(float progress, float lane) const {
    glm::vec3 position;
    float orientation;
    if (progress < 0.0f) {
        const CoursePoint& p0 = At(0);
        const CoursePoint& p1 = At(1);
        // The step is scaled from the world origin, not from p0, while the orientation difference
        // is not scaled at all. Points (0, 0, 2) and (1, 0, 4) at progress -2 give (-2, 0, -4).
        position = (p1.position() - p0.position()) * progress;
        orientation = p0.orientation() - p1.orientation();
    } else {
        // Checked before truncating: a NaN or huge progress must not reach the integer cast.
        if (!(progress < static_cast<float>(points_.size())))
            throw std::out_of_range("course progress " + std::to_string(progress) +
                                    " is out of range (the course has " +
                                    std::to_string(points_.size()) + " points)");
        const long i = static_cast<long>(progress);
        const CoursePoint& pi = At(i);
        // The last point has no neighbour to blend with, so this branch also serves a course of
        // one point.
        if (i + 1 >= count()) {
            if (lane == 0.0f) return pi;
            position = pi.position();
            orientation = pi.orientation();
        } else {
            const CoursePoint& next = At(i + 1);
            const float t = progress - static_cast<float>(i);
            position = pi.position() + (next.position() - pi.position()) * t;
            orientation = pi.orientation() + (next.orientation() - pi.orientation()) * t;
        }
    }
    if (lane == 0.0f) return CoursePoint(position, orientation);
    // The sign flips because orientation grows towards +x. At -30 degrees phi is +30, and lane -3
    // moves the point by (-2.598, -1.5) in x and z.
    const float phi = orientation * -kDegToRad;
    return CoursePoint(glm::vec3(position.x + CourseCos(phi) * lane, position.y,
                                 position.z + CourseSin(phi) * lane),
                       orientation);
}
