/*
 * Checks the sway formula on its own, then the gate as the world steps it. The test course is
 * straight and its lane x is world x, so the sway can be read from the x position while z and yaw
 * must hold still.
 */
#include "game/stage/gates/MovingGateView.h"

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "engine/loop/World.h"
#include "engine/scene/Transform.h"
#include "game/stage/gates/GateTestRunner.h"

using Project::Game::Course::MovingGateView;

TEST(MovingGateView, SwaySlidesBetweenLanesOneAndAHalfEitherSide) {
    const float pi = std::numbers::pi_v<float>;
    // At 3 radians per second, t = pi/6 gives sin(pi/2) = 1 and lane 1.5, t = pi/2 gives sin(3
    // pi/2) = -1 and lane -1.5, and t = 2 pi/3 is one full period.
    const struct {
        float offset, t, lane;
    } cases[] = {
        {0, 0, 0}, {0, pi / 6, 1.5f}, {0, pi / 2, -1.5f}, {pi / 2, 0, 1.5f}, {0, 2 * pi / 3, 0}};
    for (const auto& c : cases)
        EXPECT_NEAR(MovingGateView::SwayLane(c.offset, c.t), c.lane, 1e-5f)
            << c.offset << " " << c.t;
}

TEST(MovingGateView, StandsOnItsPointAndSwaysAcrossTheRoadEveryFrame) {
    engine::World world;
    auto course = gate_test::StraightCourse(40);
    MovingGateView* gate = MovingGateView::CreateMoving(nullptr);
    gate->transform().SetEulerAngles({0, 30, 0});
    gate->SetPosition(20, course);
    float lo = 10, hi = -10;
    for (int frame = 0; frame < 120; ++frame) {  // 2.4 s: more than one full sway
        // Read before the step, so frame 0 checks the placement made by SetPosition itself.
        const glm::vec3 p = gate->transform().position();
        EXPECT_FLOAT_EQ(p.z, 42.0f);  // point 20
        lo = std::min(lo, p.x), hi = std::max(hi, p.x);
        world.Step(0.02f);
    }
    // A frame advances the phase by only 0.06 radians, so some sample comes close to each extreme
    // whatever phase was drawn.
    EXPECT_LT(lo, -1.4f);
    EXPECT_GT(hi, 1.4f);
    EXPECT_GE(lo, -1.5f - 1e-5f);
    EXPECT_LE(hi, 1.5f + 1e-5f);
    EXPECT_NEAR(gate->transform().eulerAngles().y, 30.0f, 1e-3f);  // yaw left as set
}

TEST(MovingGateView, WithoutACourseItStaysPut) {
    engine::World world;
    MovingGateView* gate = MovingGateView::CreateMoving(nullptr);
    gate->transform().SetPosition({4, 0, 4});
    world.Run(5, 0.02f);
    EXPECT_EQ(gate->transform().position(), glm::vec3(4, 0, 4));
}
