/*
 * Pins the generator to exact values, because a changed sequence would change every course drawn
 * from a seed. Fixed results guard the algorithm, and loops guard the ranges.
 */
#include "game/course/SeededRandom.h"

#include <gtest/gtest.h>

TEST(SeededRandom, SeedOneGivesTheKnownFirstValue) {
    SeededRandom random(1);
    EXPECT_EQ(random.Raw(), 534011718);
}

TEST(SeededRandom, CourseDrawsOfSeedsOneAndTwo) {
    SeededRandom one(1);
    // The first raw value, 534011718, is about 0.248669 of the maximum; times 285000 and truncated
    // that is 70870, plus 15000 makes 85870.
    EXPECT_EQ(one.Int(15000, 300000), 85870);
    EXPECT_EQ(one.Int(4, 7), 4);
    EXPECT_EQ(one.Int(4, 7), 5);
    SeededRandom two(2);
    EXPECT_EQ(two.Int(15000, 300000), 234761);
    EXPECT_EQ(two.Int(4, 7), 5);
    EXPECT_EQ(two.Int(4, 7), 4);
}

TEST(SeededRandom, NegativeSeedsMirrorPositiveOnesAndTheMinimumIsHandled) {
    SeededRandom plus(12345), minus(-12345);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(plus.Raw(), minus.Raw());
    SeededRandom lowest(INT32_MIN), highest(INT32_MAX);
    for (int i = 0; i < 100; ++i) {
        const std::int32_t r = lowest.Raw();
        EXPECT_EQ(r, highest.Raw());
        EXPECT_GE(r, 0);
        EXPECT_LT(r, 2147483647);
    }
}

TEST(SeededRandom, DrawsStayInTheirRanges) {
    // Three draws a pass make 6000 in all, enough to go round the 55-entry ring more than a
    // hundred times.
    SeededRandom random(77);
    for (int i = 0; i < 2000; ++i) {
        const double real = random.Real();
        EXPECT_GE(real, 0.0);
        EXPECT_LT(real, 1.0);
        const int lane = random.Int(-3, 4);
        EXPECT_GE(lane, -3);
        EXPECT_LT(lane, 4);
        const int k = random.Int(3);
        EXPECT_GE(k, 0);
        EXPECT_LT(k, 3);
    }
}
