/*
 * Checks course reports from stage number to output: exact layouts read back from the JSON text,
 * point and node counts over ordinary and extreme stage numbers, and the drawn map by counting
 * pixels of given colours. Each test builds its own reports through ForStage, so the tests share
 * no state and can run in any order.
 */
#include "game/course/CourseReport.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

// The size check guards the indexing below it. A failed ASSERT leaves only this helper, so the
// calling test carries on with its next line.
void ExpectVec(const nlohmann::json& v, glm::vec3 expected, float tolerance = 1e-5f) {
    ASSERT_TRUE(v.is_array());
    ASSERT_EQ(v.size(), 3u);
    EXPECT_NEAR(v[0].get<double>(), expected.x, tolerance);
    EXPECT_NEAR(v[1].get<double>(), expected.y, tolerance);
    EXPECT_NEAR(v[2].get<double>(), expected.z, tolerance);
}

}  // namespace

TEST(CourseReport, StageOneJsonHasTheKnownLayout) {
    const auto json = nlohmann::json::parse(CourseReport::ForStage(1).ToJson());
    EXPECT_EQ(json["stage"], 1);
    EXPECT_EQ(json["length"], 50);
    ASSERT_EQ(json["points"].size(), 50u);
    ExpectVec(json["points"][0]["position"], {0, 0, 2});
    ExpectVec(json["points"][49]["position"], {0, 0, 100});
    EXPECT_EQ(json["points"][49]["orientation"], 0.0);
    const auto& nodes = json["splineNodes"];
    ASSERT_EQ(nodes.size(), 61u);
    ExpectVec(nodes[0]["position"], {0, 0, -20});
    ExpectVec(nodes[0]["handle"], {0, 0, -19.6f});
    ExpectVec(nodes[9]["position"], {0, 0, -2});
    // Node 9 is the last one before point 0, and the step between them is 4, not 2: from z = -2 to
    // z = 2. A fifth of the way is -2 * 0.8 + 2 * 0.2 = -1.2.
    ExpectVec(nodes[9]["handle"], {0, 0, -1.2f});
    ExpectVec(nodes[59]["position"], {0, 0, 100});
    ExpectVec(nodes[59]["handle"], {0, 0, 100});
    ExpectVec(nodes[60]["position"], {0, 0, 104});
    ExpectVec(nodes[60]["handle"], {0, 0, 104});
    ExpectVec(json["goal"]["position"], {0, 0, 100});
    ExpectVec(json["goal"]["rotation"], {0, 0, 0});
    ExpectVec(json["carpet"]["position"], {0, 0.01f, 102});
    ExpectVec(json["carpet"]["rotation"], {0, 0, 0});
}

TEST(CourseReport, FloatsKeepNineSignificantDigits) {
    const std::string json = CourseReport::ForStage(1).ToJson();
    // Point 0's x is twice the single-precision cosine of 90 degrees.
    EXPECT_NE(json.find("{\"position\":[-8.74227766e-08,0,2],\"orientation\":0}"),
              std::string::npos)
        << json.substr(0, 200);
    // Seed 2 ends in a full left bend: point 49 and the goal's yaw.
    const auto two = nlohmann::json::parse(CourseReport::ForStage(2).ToJson());
    // Neighbouring floats near 91 lie about 7.6e-6 apart, so a tolerance of 1e-6 accepts just the
    // exact float. Six digits would print 91.0101, which is off by 4.7e-5.
    ExpectVec(two["points"][49]["position"], {-35.63997268676758f, 0, 91.01014709472656f}, 1e-6f);
    ExpectVec(two["goal"]["rotation"], {0, -30, 0});
    // The carpet lies 2 units further along the final heading (sin -30, 0, cos -30).
    ExpectVec(two["carpet"]["position"],
              {-35.63997268676758f - 1.0f, 0.01f, 91.01014709472656f + 1.7320508f}, 1e-4f);
}

TEST(CourseReport, LengthsFollowTheStage) {
    struct Case {
        std::int32_t stage;
        int length;
    };
    // The lengths fit 50 + 5 * (stage - 2), held between 50 and 130: stage 10 gives 90 and stage
    // 18 reaches the top. The two INT32 limits catch arithmetic that overflows before the result
    // is clamped.
    const Case cases[] = {{1, 50},   {2, 50},          {3, 55},        {10, 90},
                          {17, 125}, {18, 130},        {500, 130},     {0, 50},
                          {-7, 50},  {INT32_MAX, 130}, {INT32_MIN, 50}};
    for (const Case& c : cases) {
        const CourseReport report = CourseReport::ForStage(c.stage);
        EXPECT_EQ(report.length, c.length) << c.stage;
        EXPECT_EQ(static_cast<int>(report.points.size()), c.length) << c.stage;
        EXPECT_EQ(report.splineNodes.size(), static_cast<std::size_t>(c.length + 11)) << c.stage;
    }
}

TEST(CourseReport, MapShowsRoadGoalAndCarpet) {
    const engine::Image map = CourseReport::ForStage(2).DrawMap();
    ASSERT_GT(map.width, 100);
    ASSERT_GT(map.height, 100);
    int road = 0, carpet = 0, goal = 0;
    for (int y = 0; y < map.height; ++y)
        for (int x = 0; x < map.width; ++x) {
            const std::uint8_t* p = map.Pixel(x, y);
            // Each match adds 1, and only exact colours count, so blended edge pixels are left
            // out.
            road += p[0] == 216 && p[1] == 216 && p[2] == 220;
            carpet += p[0] == 200 && p[1] == 30 && p[2] == 40;
            goal += p[0] == 40 && p[1] == 110 && p[2] == 230;
        }
    EXPECT_GT(road, 1000);
    EXPECT_GT(carpet, 100);
    EXPECT_GT(goal, 10);
}
