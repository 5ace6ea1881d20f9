/*
 * Walks a heading and a position forward one segment at a time and records a point after each
 * step. Every segment first settles the random decisions, turn before slope, then moves the
 * heading and finally the position. All draws come from one seeded stream, and how many are made
 * depends on the current state, so adding, dropping or reordering one changes the rest of the
 * course.
 */
#include "game/course/CourseGenerator.h"

#include <algorithm>
#include <cmath>

#include "game/course/CourseMath.h"
#include "game/course/SeededRandom.h"

namespace {
// The thresholds are single-precision constants compared against double draws.
constexpr double kTurnChance = static_cast<double>(0.01f);
constexpr double kSlopeChance = static_cast<double>(0.3f);
}  // namespace

float CourseGenerator::UpDownTransition(float x) {
    // Outside the range the parabola would go negative and turn a rise into a dip.
    x = std::clamp(x, 0.0f, 1.0f);
    const float u = 2.0f * x - 1.0f;
    return 1.0f - u * u;
}

std::shared_ptr<const CourseData> CourseGenerator::Generate(int seed, int numberOfSegments,
                                                            int segmentLength) {
    SeededRandom random(seed);
    points.clear();
    // These three draws are made whatever the length, so later draws stay aligned.
    float coolDown = static_cast<float>(random.Int(15000, 300000));
    float remaining = static_cast<float>(random.Int(4, 7));
    float length = static_cast<float>(random.Int(4, 7));

    for (int i = 0; i < numberOfSegments; ++i) {
        // The flag is tested first, so no number is drawn while a turn is under way.
        if (!curving && random.Real() < kTurnChance) {
            const int k = random.Int(static_cast<int>(possibleDirections.size()));
            direction = possibleDirections[static_cast<std::size_t>(k)];
            curving = true;
        }

        coolDown -= 1.0f;
        // The starting segment has remaining / length = 1 and so no rise. With length 4 the next
        // segments step 0.6, 0.8, 0.6 and 0, and the one after ends the slope.
        if (isSlope) {
            remaining -= 1.0f;
            if (remaining < 0.0f) {
                coolDown = static_cast<float>(random.Int(5, 15));
                isSlope = false;
            }
        } else if (coolDown < 0.0f) {
            // Drawn before the position check, so the stream advances even in the last 10
            // segments, where no slope may start. A failed try leaves the cool-down negative, and
            // the next segment tries again.
            const double start = random.Real();
            if (i < numberOfSegments - 10 && start < kSlopeChance) {
                const int slopeLength = random.Int(4, 8);
                const double rising = random.Real();
                isSlope = true;
                slopeDir = rising < 0.5 ? 1 : -1;
                length = remaining = static_cast<float>(slopeLength);
            }
        }
        slope = maxSlope * UpDownTransition(remaining / length);

        switch (direction) {
            case Direction::Straight: {
                currentAngle += currentAngle > 90.0f ? -curveSpeed : curveSpeed;
                // Snapping to exactly 90 stops the heading from swinging about the centre: a
                // straight course steps to 92.5 and is put back within the same segment.
                if (std::abs(90.0f - std::abs(currentAngle)) <= curveSpeed) {
                    currentAngle = 90.0f;
                    curving = false;
                }
                break;
            }
            case Direction::Left:
                // From 90 the limit takes 12 segments at 2.5 degrees; the 13th clears the flag and
                // allows a new direction.
                if (currentAngle < 120.0f)
                    currentAngle += curveSpeed;
                else
                    curving = false;
                break;
            case Direction::Right:
                if (currentAngle > 60.0f)
                    currentAngle -= curveSpeed;
                else
                    curving = false;
                break;
        }

        const float theta = currentAngle * kDegToRad;
        const float rise = isSlope ? slope * static_cast<float>(slopeDir) : 0.0f;
        const float seg = static_cast<float>(segmentLength);
        currentPosition += glm::vec3(CourseCos(theta) * seg, rise, CourseSin(theta) * seg);
        points.emplace_back(currentPosition, 90.0f - currentAngle);
    }
    // The course gets its own copy of the points, so a later run that clears the vector leaves it
    // intact.
    return std::make_shared<const CourseData>(points);
}
