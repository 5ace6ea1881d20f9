#pragma once

#include <glm/vec3.hpp>

// A point of the course: where the centre line is and which way it faces. Orientation is in
// degrees about the vertical axis: 0 faces +z, o faces (sin o, 0, cos o), negative turns left.
// Immutable once made, so a point can be shared freely.
class CoursePoint final {
public:
    CoursePoint(const glm::vec3& position, float orientation)
        : position_(position), orientation_(orientation) {}

    glm::vec3 position() const { return position_; }
    float orientation() const { return orientation_; }

private:
    glm::vec3 position_;
    float orientation_;
};
