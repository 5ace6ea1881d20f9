/*
 * Checks the generator on known seeds, on preset state and on its slope profile. Short courses are
 * compared with values worked out from the 2.5 degree turning step and the segment length of 2,
 * and whole courses are reduced to a hash of their exact bits. Slopes appear only after a long
 * cool-down, so their test generates 20000 segments and recovers each slope from the height
 * differences between neighbouring points.
 */
#include "game/course/CourseGenerator.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

namespace {

std::shared_ptr<const CourseData> Course(int seed, int segments) {
    // A new generator for each course, because heading and position would otherwise carry over
    // from the previous one.
    CourseGenerator generator;
    return generator.Generate(seed, segments, 2);
}

// Every bit of every point, so two courses compare exactly (not within a tolerance).
std::vector<std::uint32_t> Bits(const CourseData& course) {
    std::vector<std::uint32_t> bits;
    for (int i = 0; i < course.count(); ++i) {
        // A whole progress blends with weight 0, so the sample has the values of point i itself.
        const CoursePoint p = course.GetPointAt(static_cast<float>(i), 0.0f);
        const float values[4] = {p.position().x, p.position().y, p.position().z, p.orientation()};
        for (float v : values) {
            std::uint32_t b;
            // Copying the bytes tells apart values that compare equal as floats, such as 0 and -0.
            std::memcpy(&b, &v, sizeof b);
            bits.push_back(b);
        }
    }
    return bits;
}

std::uint64_t Fnv1a(const std::vector<std::uint32_t>& words) {
    std::uint64_t h = 14695981039346656037ull;
    for (std::uint32_t w : words)
        for (int i = 0; i < 4; ++i) {
            // Bytes are taken by shifting, lowest first, so the hash does not depend on the
            // machine's byte order.
            h ^= (w >> (8 * i)) & 0xffu;
            h *= 1099511628211ull;
        }
    return h;
}

}  // namespace

TEST(CourseGenerator, StageOneIsStraightAlongZ) {
    auto course = Course(1, 50);
    ASSERT_EQ(course->count(), 50);
    for (int i = 0; i < 50; ++i) {
        const CoursePoint p = course->GetPointAt(static_cast<float>(i), 0.0f);
        // Only x gets a tolerance: the single-precision cosine of 90 degrees is not quite zero and
        // adds up to about 4.4e-6 over 50 segments. Height and orientation must be exactly zero.
        EXPECT_NEAR(p.position().x, 0.0f, 1e-5f) << i;
        EXPECT_EQ(p.position().y, 0.0f) << i;
        EXPECT_FLOAT_EQ(p.position().z, 2.0f * i + 2.0f) << i;
        EXPECT_EQ(p.orientation(), 0.0f) << i;
    }
    // The single-precision cosine of 90 degrees, stepped once.
    EXPECT_FLOAT_EQ(course->GetPointAt(0, 0).position().x, 2.0f * -4.371139e-8f);
}

TEST(CourseGenerator, SeedTwoTurnsLeftAtSegmentNine) {
    auto course = Course(2, 50);
    ASSERT_EQ(course->count(), 50);
    // The 1% draw at segment 9 already turns point 9.
    EXPECT_EQ(course->GetPointAt(8, 0).orientation(), 0.0f);
    // Twelve steps of -2.5 degrees: point 9 has -2.5 and point 20 reaches the limit of -30.
    for (int i = 9; i <= 20; ++i)
        EXPECT_FLOAT_EQ(course->GetPointAt(static_cast<float>(i), 0).orientation(),
                        -2.5f * static_cast<float>(i - 8))
            << i;
    for (int i = 21; i < 50; ++i)
        EXPECT_EQ(course->GetPointAt(static_cast<float>(i), 0).orientation(), -30.0f) << i;
    const glm::vec3 p20 = course->GetPointAt(20, 0).position();
    EXPECT_NEAR(p20.x, -6.640f, 1e-3f);
    EXPECT_NEAR(p20.z, 40.781f, 1e-3f);
    // At the full bend the internal angle is 120 degrees, so a segment of 2 moves by 2 cos 120 =
    // -1 in x and 2 sin 120 = 1.7321 in z.
    const glm::vec3 step = course->GetPointAt(21, 0).position() - p20;
    EXPECT_NEAR(step.x, -1.0f, 1e-4f);
    EXPECT_NEAR(step.z, 1.7321f, 1e-4f);
    const glm::vec3 p49 = course->GetPointAt(49, 0).position();
    EXPECT_NEAR(p49.x, -35.640f, 1e-3f);
    EXPECT_NEAR(p49.z, 91.010f, 1e-3f);
    // Halfway between -5 at point 10 and -7.5 at point 11.
    EXPECT_FLOAT_EQ(course->GetPointAt(10.5f, 0).orientation(), -6.25f);
}

TEST(CourseGenerator, SameSeedGivesBitIdenticalPoints) {
    for (int seed : {1, 2, 18, 77, -5}) {
        EXPECT_EQ(Bits(*Course(seed, 130)), Bits(*Course(seed, 130))) << seed;
    }
    // Pinned against an independent single-precision model of the generator, so that a
    // compiler, flag or platform that rounds differently is caught too. The long course
    // covers the slope arithmetic.
    EXPECT_EQ(Fnv1a(Bits(*Course(2, 50))), 4716385687563632805ull);
    EXPECT_EQ(Fnv1a(Bits(*Course(18, 130))), 2083576977885292407ull);
    EXPECT_EQ(Fnv1a(Bits(*Course(146, 20000))), 2201014207113844681ull);
}

TEST(CourseGenerator, NoSegmentsGiveAnEmptyCourse) {
    EXPECT_EQ(Course(1, 0)->count(), 0);
    EXPECT_EQ(Course(1, -4)->count(), 0);
}

TEST(CourseGenerator, StateCarriesOverIntoTheNextRun) {
    struct Case {
        CourseGenerator::Direction direction;
        float startAngle;
        int segments;   // segments until the heading settles
        float settled;  // orientation then
    };
    // The counts follow from the 2.5 degree step. From 120 to 60 takes 60 / 2.5 = 24 segments, but
    // the way back to straight takes 11, not 12, because 92.5 is already close enough to snap to
    // 90.
    const Case cases[] = {
        {CourseGenerator::Direction::Straight, 120.0f, 11, 0.0f},  // full left bend back
        {CourseGenerator::Direction::Right, 120.0f, 24, 30.0f},    // left bend to right bend
        {CourseGenerator::Direction::Left, 90.0f, 12, -30.0f},
    };
    for (const Case& c : cases) {
        CourseGenerator generator;
        generator.direction = c.direction;
        // Marks the turn as under way, so no random draw can replace the preset direction before
        // the heading settles.
        generator.curving = true;
        generator.currentAngle = c.startAngle;
        auto course = generator.Generate(1, c.segments + 1, 2);
        // Point indices start at 0, so the heading settles at index segments - 1. The points on
        // either side show that it does not arrive early and does not drift afterwards.
        EXPECT_NE(course->GetPointAt(static_cast<float>(c.segments - 2), 0).orientation(),
                  c.settled);
        EXPECT_EQ(course->GetPointAt(static_cast<float>(c.segments - 1), 0).orientation(),
                  c.settled);
        EXPECT_EQ(course->GetPointAt(static_cast<float>(c.segments), 0).orientation(), c.settled);
    }
    // Position carries over as well: a second run continues from where the first stopped.
    CourseGenerator generator;
    generator.Generate(1, 50, 2);
    auto second = generator.Generate(1, 50, 2);
    // The first run ends at z = 100, and one more segment of 2 gives 102.
    EXPECT_FLOAT_EQ(second->GetPointAt(0, 0).position().z, 102.0f);
}

TEST(CourseGenerator, UpDownTransition) {
    const float cases[][2] = {{-1, 0},        {0, 0}, {0.25f, 0.75f}, {0.5f, 1},
                              {0.75f, 0.75f}, {1, 0}, {2, 0}};
    // The inputs -1 and 2 lie outside the range and must give the same 0 as the nearer end.
    for (const auto& c : cases) EXPECT_FLOAT_EQ(CourseGenerator::UpDownTransition(c[0]), c[1]);
}

TEST(CourseGenerator, VeryLongCoursesSlopeWithTheBumpProfile) {
    // Seed 146 draws a cool-down of 15096 segments, the shortest among small seeds.
    const int segments = 20000;
    auto course = Course(146, segments);
    int slopes = 0;
    // Far enough back that the first slope passes the spacing check.
    int lastSlopeEnd = -100;
    float previousY = 0.0f;
    std::vector<float> run;
    // Checks one finished slope, where end is the index of the first flat segment after it. A
    // failed ASSERT in here leaves only the lambda, not the test.
    auto closeRun = [&](int end) {
        if (run.empty()) return;
        // A slope of length L shows only L - 1 height changes, since its first and last segments
        // have a profile of 0. Three changes therefore mean L = 4, with remaining values of 3, 2
        // and 1.
        const int L = static_cast<int>(run.size()) + 1;
        ASSERT_GE(L, 4);
        ASSERT_LE(L, 7);
        const float sign = run[0] > 0 ? 1.0f : -1.0f;
        for (int k = 0; k < L - 1; ++k)
            EXPECT_NEAR(run[k] * sign,
                        0.8f * CourseGenerator::UpDownTransition(float(L - 1 - k) / float(L)),
                        2e-3f);
        EXPECT_GE(end - static_cast<int>(run.size()) - lastSlopeEnd, 7);  // cool-down between
        lastSlopeEnd = end;
        ++slopes;
        run.clear();
    };
    for (int i = 0; i < segments; ++i) {
        const float y = course->GetPointAt(static_cast<float>(i), 0).position().y;
        const float rise = y - previousY;
        previousY = y;
        if (i < 15000) {
            ASSERT_EQ(y, 0.0f) << i;
        }
        // Even the smallest step of a slope, at 1/7 of the longest one, is about 0.39, so this
        // threshold separates slopes from flat road with ease.
        if (std::abs(rise) > 1e-4f) {
            run.push_back(rise);
        } else {
            closeRun(i);
        }
    }
    // Closes a slope that would still be open at the end of the course.
    closeRun(segments);
    EXPECT_GT(slopes, 100);
    // The last segment where a slope may start is segments - 11. With a length of at most 7 its
    // flat end comes no later than segments - 4, inside this bound.
    EXPECT_LT(lastSlopeEnd, segments - 10 + 8);
}
