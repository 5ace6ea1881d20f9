#include "main/play/RoutePlanner.h"

#include <gtest/gtest.h>

namespace flexrun {
namespace {

using Kind = RouteFeature::Kind;
constexpr MuscleGroup Arm = MuscleGroup::Arm, Chest = MuscleGroup::Chest, All = MuscleGroup::All;

RouteFeature Pair(int point, RouteFeature::Gate left, RouteFeature::Gate right) {
    return {Kind::Pair, point, {left, right}};
}
RouteFeature Moving(int point, RouteFeature::Gate gate) {
    return {Kind::Moving, point, {gate}};
}

struct Case {
    const char* what;
    std::vector<MuscleValue> muscles;
    std::vector<RouteFeature> features;
    std::vector<int> picks;
    std::int32_t points;
};

class RoutePlannerTest : public testing::TestWithParam<Case> {};

TEST_P(RoutePlannerTest, PicksTheGatesWorthMost) {
    const Case& c = GetParam();
    const RoutePlanner::Plan plan = RoutePlanner::Best(c.muscles, c.features);
    EXPECT_EQ(plan.picks, c.picks) << c.what;
    EXPECT_EQ(plan.points, c.points) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, RoutePlannerTest,
    testing::Values(
        // A pair cannot be left alone: the lesser loss is taken.
        Case{"two losses", {{Arm, 40}, {Chest, 40}}, {Pair(12, {Arm, -10}, {All, -10})}, {0}, 3},
        // A full muscle gains nothing, so the other group's gate is worth more.
        Case{"values stop at 100",
             {{Arm, 100}, {Chest, 0}},
             {Pair(12, {Arm, 10}, {Chest, 10})},
             {1},
             5},
        // A moving gate that costs is passed by; an obstacle is never a choice.
        Case{"moving loss and obstacle",
             {{Arm, 20}, {Chest, 20}},
             {Moving(12, {Arm, -10}), {Kind::Obstacle, 20, {}}, Moving(28, {All, 10})},
             {-1, -1, 0},
             3},
        // At 0 a loss costs nothing, so order matters: the +10 is worth taking after it.
        Case{"values stop at 0",
             {{Arm, 0}, {Chest, 0}},
             {Pair(12, {Arm, -10}, {Chest, -10}), Pair(20, {Arm, 10}, {Chest, 10})},
             {0, 0},
             0}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(RoutePlanner, ApplyChangesEveryEntryOfTheGroupWithinTheRange) {
    std::vector<MuscleValue> m{{Arm, 95}, {Arm, 5}, {Chest, 50}};
    RoutePlanner::Apply(m, {Arm, 10});
    EXPECT_EQ(m[0].value, 100);
    EXPECT_EQ(m[1].value, 15);
    RoutePlanner::Apply(m, {All, -20});
    EXPECT_EQ(m[1].value, 0);
    EXPECT_EQ(m[2].value, 30);
    EXPECT_EQ(RoutePlanner::Points(m), 5);  // 80 + 0 + 30 = 110, over 20, rounded down
}

}  // namespace
}  // namespace flexrun
