#pragma once

#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "game/course/CourseData.h"
#include "game/course/CoursePoint.h"

// Makes a course from a seed: straight stretches, left and right bends of up to 30 degrees
// and, on very long courses only, rises and dips. The fields are the state of a run; heading,
// position and flags carry over between Generate calls, so use a fresh generator per course.
// The arithmetic is single precision exactly where it matters, so a seed gives bit-identical
// points on every build.
class CourseGenerator final {
public:
    enum class Direction { Straight = 0, Left = 1, Right = 2 };

    CourseGenerator() = default;

    // Builds numberOfSegments points (none when it is 0 or less), segments of segmentLength.
    std::shared_ptr<const CourseData> Generate(int seed, int numberOfSegments, int segmentLength);

    // 0 at x = 0 and x = 1, 1 at x = 0.5 (x clamped to [0, 1]): the profile of a slope.
    static float UpDownTransition(float x);

    std::vector<CoursePoint> points;
    float curveSpeed = 2.5f;  // heading change per segment while turning, degrees
    bool curving = false;     // a turn is under way; no new direction is drawn meanwhile
    bool isSlope = false;
    float slope = 0.0f;  // unsigned vertical step of the current segment
    int slopeDir = 1;    // +1 rising, -1 falling
    float maxSlope = 0.8f;
    float currentAngle = 90.0f;  // degrees from +x towards +z; 90 runs along +z
    glm::vec3 currentPosition{0.0f};
    Direction direction = Direction::Straight;
    std::vector<Direction> possibleDirections{Direction::Straight, Direction::Left,
                                              Direction::Right};
};
