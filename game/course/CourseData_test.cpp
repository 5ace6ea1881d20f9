/*
 * Pins down how a course is sampled: between points, in the tail, before the start, off the centre
 * line and out of range. Most expectations rest on two generated courses, one straight and one
 * ending in a left bend, whose points are simple enough to work out by hand. Tiny courses built
 * directly cover the length limits and the backward orientation.
 */
#include "game/course/CourseData.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "game/course/CourseGenerator.h"

namespace {

// With this seed the course runs along +z and point i lies at z = 2i + 2, from which the expected
// values below follow.
std::shared_ptr<const CourseData> Straight() {
    return CourseGenerator().Generate(1, 50, 2);
}

void ExpectPoint(const CoursePoint& p, glm::vec3 position, float orientation) {
    EXPECT_NEAR(p.position().x, position.x, 1e-4f);
    EXPECT_NEAR(p.position().y, position.y, 1e-4f);
    EXPECT_NEAR(p.position().z, position.z, 1e-4f);
    EXPECT_NEAR(p.orientation(), orientation, 1e-4f);
}

}  // namespace

TEST(CourseData, SamplesTheStraightStageOneCourse) {
    auto course = Straight();
    struct Case {
        float progress, lane;
        glm::vec3 position;
    };
    // For example, progress 48.5 lies halfway between z = 98 and z = 100, while 49.5 is past the
    // last point and stays at 100.
    const Case cases[] = {
        {0.25f, 1.5f, {1.5f, 0, 2.5f}},   // blend, then lane to the right
        {0.0f, -3.0f, {-3.0f, 0, 2.0f}},  // left road edge at point 0
        {-1.0f, 0.0f, {0, 0, -2.0f}},     // extrapolated from the origin, not from point 0
        {-10.0f, 0.0f, {0, 0, -20.0f}},  {49.5f, 0.0f, {0, 0, 100.0f}},  // tail of the last point
        {48.5f, 0.0f, {0, 0, 99.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "progress " << c.progress << " lane " << c.lane);
        ExpectPoint(course->GetPointAt(c.progress, c.lane), c.position, 0.0f);
    }
}

TEST(CourseData, TheTailReturnsTheLastPointUnchanged) {
    auto course = Straight();
    const CoursePoint last = course->GetPointAt(49, 0);
    // Compared exactly, since the tail must return the stored point and not a blend that comes
    // close.
    for (float progress : {49.0f, 49.5f, 49.9f, 49.999f}) {
        const CoursePoint p = course->GetPointAt(progress, 0);
        EXPECT_EQ(p.position(), last.position());
        EXPECT_EQ(p.orientation(), last.orientation());
    }
}

TEST(CourseData, LanesLieOnTheRightHandSide) {
    // A course that ends in a full left bend (orientation -30).
    auto course = CourseGenerator().Generate(2, 50, 2);
    const CoursePoint centre = course->GetPointAt(30, 0);
    ASSERT_FLOAT_EQ(centre.orientation(), -30.0f);
    // Right of a heading of -30 degrees is (cos 30, sin 30) in x and z, so three units to the left
    // give -2.598 and -1.5.
    const CoursePoint left = course->GetPointAt(30, -3);
    EXPECT_NEAR(left.position().x - centre.position().x, -2.598f, 1e-3f);
    EXPECT_NEAR(left.position().z - centre.position().z, -1.5f, 1e-3f);
    EXPECT_EQ(left.position().y, centre.position().y);
    EXPECT_EQ(left.orientation(), -30.0f);
    // The lane is applied to the tail too.
    const CoursePoint edge = course->GetPointAt(49.5f, 3);
    EXPECT_NEAR(edge.position().x - course->GetPointAt(49, 0).position().x, 2.598f, 1e-3f);
}

TEST(CourseData, OutOfRangeSamplesThrow) {
    auto course = Straight();
    const CourseData empty({});
    const CourseData single({CoursePoint({0, 0, 2}, 0)});
    EXPECT_THROW(course->GetPointAt(50.0f, 0), std::out_of_range);
    // This value and the NaN have to be refused before progress is converted to an integer.
    EXPECT_THROW(course->GetPointAt(1e9f, 0), std::out_of_range);
    EXPECT_THROW(course->GetPointAt(std::nanf(""), 0), std::out_of_range);
    EXPECT_THROW(empty.GetPointAt(0, 0), std::out_of_range);
    EXPECT_THROW(empty.GetPointAt(-1, 0), std::out_of_range);
    // A negative progress needs the step from point 0 to point 1, which a single point cannot
    // supply; the tail sample below needs no second point.
    EXPECT_THROW(single.GetPointAt(-0.5f, 0), std::out_of_range);
    EXPECT_NO_THROW(single.GetPointAt(0.5f, 1));
    try {
        course->GetPointAt(50.0f, 0);
    } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find("50 points"), std::string::npos) << e.what();
    }
}

TEST(CourseData, BackwardExtrapolationTakesTheFirstStepsOrientationDifference) {
    // The step (1, 0, 2) times -2 gives the position. The orientation is -2.5 - (-5) = 2.5,
    // whatever the progress.
    const CourseData course({CoursePoint({0, 0, 2}, -2.5f), CoursePoint({1, 0, 4}, -5.0f)});
    ExpectPoint(course.GetPointAt(-2, 0), {-2, 0, -4}, 2.5f);
}
