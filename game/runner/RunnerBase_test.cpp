/*
 * Checks the shared motion step through a minimal derived runner on a straight course. The tests
 * set progress, speed or lane directly to reach a situation quickly, then step the World in 0.02 s
 * frames. A time scale of zero serves to run the step without advancing anything, which isolates
 * placement and goal detection from movement.
 */
#include "game/runner/RunnerBase.h"

#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

#include <glm/trigonometric.hpp>
#include <gtest/gtest.h>

#include "engine/loop/World.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace {

// A straight course along +z, point i at z = 2 (i + 1), facing +z; the last point turns 30
// degrees so that placement on it shows its own orientation.
std::shared_ptr<const CourseData> Straight(int count) {
    std::vector<CoursePoint> points;
    for (int i = 0; i < count; ++i)
        points.emplace_back(glm::vec3(0.0f, 0.0f, 2.0f * static_cast<float>(i + 1)),
                            i == count - 1 ? 30.0f : 0.0f);
    return std::make_shared<const CourseData>(std::move(points));
}

// Exposes the motion state the tests check.
class ProbeRunner final : public RunnerBase {
public:
    float currentLaneValue() const { return currentLane; }
};

// A World with one runner that has its course but is not started; a test calls StartRun itself.
struct Fixture {
    engine::World world;
    ProbeRunner* runner = nullptr;
    int goalNotices = 0;
    engine::Subscription goalSubscription;

    explicit Fixture(int count = 50) {
        runner = engine::GameObject::Create("Runner")->AddComponent<ProbeRunner>();
        runner->SetCourseData(Straight(count), 0.0f);
        // Changes leaves out the current value, so the counter stays at 0 until the flag is really
        // raised.
        goalSubscription = runner->ReachGoal.Changes().Subscribe([this](const bool&) { ++goalNotices; });
    }
};

constexpr float kFrame = 0.02f;

}  // namespace

TEST(RunnerBase, NeverStartedNeverMoves) {
    Fixture f;
    f.runner->transform().SetPosition({5.0f, 1.0f, -3.0f});
    // 200 frames are 4 s, ample for a started runner to reach top speed, so any motion would show.
    f.world.Run(200, kFrame);
    EXPECT_EQ(f.runner->Progress(), 0.0f);
    EXPECT_EQ(f.runner->CurSpeed(), 0.0f);
    EXPECT_FALSE(f.runner->ReachGoal.Value());
    EXPECT_EQ(f.runner->transform().position(), glm::vec3(5.0f, 1.0f, -3.0f));
}

TEST(RunnerBase, CurSpeedIsClampedToItsRange) {
    Fixture f;
    const struct {
        // The pairs cover above the range, below it, inside it and exactly on the upper bound.
        float written, stored;
    } cases[] = {{10.0f, 4.5f}, {-1.0f, 0.0f}, {2.0f, 2.0f}, {4.5f, 4.5f}};
    for (const auto& c : cases) {
        f.runner->SetCurSpeed(c.written);
        EXPECT_EQ(f.runner->CurSpeed(), c.stored) << "written " << c.written;
    }
}

TEST(RunnerBase, AcceleratesToTopSpeedInNineTenthsOfASecond) {
    Fixture f;
    f.runner->StartRun();
    f.world.Run(44, kFrame);  // 0.88 s
    // 44 frames × 0.02 s × 5 = 4.4, still one frame short of the top speed.
    EXPECT_NEAR(f.runner->CurSpeed(), 4.4f, 1e-3f);
    f.world.Run(1, kFrame);
    EXPECT_NEAR(f.runner->CurSpeed(), 4.5f, 1e-4f);
    f.world.Run(20, kFrame);
    // Exact equality holds because the clamp stores the maximum itself, removing the rounding left
    // by the sums.
    EXPECT_EQ(f.runner->CurSpeed(), 4.5f);
    EXPECT_FALSE(f.runner->ReachGoal.Value());
}

TEST(RunnerBase, LaneEasesAtTenPerSecondWithoutOvershoot) {
    Fixture f;
    f.runner->lane = 3.0f;
    f.runner->StartRun();
    float previous = 0.0f;
    for (int frame = 1; frame <= 30; ++frame) {
        f.world.Step(kFrame);
        const float now = f.runner->currentLaneValue();
        EXPECT_LE(now, 3.0f);
        EXPECT_GE(now, previous);
        previous = now;
        // Ten frames at 0.2 lane units each give 2.0 of the 3.0 wanted.
        if (frame == 10) {
            EXPECT_NEAR(now, 2.0f, 1e-4f);
        }
    }
    EXPECT_EQ(f.runner->currentLaneValue(), 3.0f);  // reached by 0.3 s and held exactly
    // The object stands on the lane: the course's right-hand side at orientation 0 is +x.
    EXPECT_NEAR(f.runner->transform().position().x, 3.0f, 1e-4f);
}

TEST(RunnerBase, SetCourseDataKeepsTheCurrentLane) {
    Fixture f;
    f.runner->SetCourseData(Straight(50), -2.0f);
    EXPECT_EQ(f.runner->lane, -2.0f);
    // The runner has not been started, so the new target of −2 has not begun to pull the lane.
    EXPECT_EQ(f.runner->currentLaneValue(), 0.0f);
}

TEST(RunnerBase, LastStretchStandsOnTheLastPointWithItsOrientation) {
    Fixture f;
    f.runner->lane = 1.0f;
    f.runner->StartRun();
    // One lane unit takes 5 frames at 0.2 each, so 10 leave a margin.
    f.world.Run(10, kFrame);  // the lane is reached
    // 49.6 lies past the last point, index 49, but short of the count of 50, where the goal is
    // raised.
    f.runner->SetProgress(49.6f);
    // Clears the speed gained in the ten frames; the zero time scale then keeps it at 0 despite
    // the acceleration.
    f.runner->SetCurSpeed(0.0f);
    engine::Time::SetTimeScale(0.0f);  // a frame of no game time still places the runner
    f.world.Step(kFrame);
    EXPECT_EQ(f.runner->Progress(), 49.6f);
    EXPECT_EQ(f.runner->CurSpeed(), 0.0f);
    // Point 49 at z = 100 with orientation 30, shifted one unit to its right (cos o, 0, −sin o).
    const glm::vec3 p = f.runner->transform().position();
    // The lane offset of 1 is turned by 30 degrees: x is about 0.866 and z is 100 − 0.5 = 99.5.
    EXPECT_NEAR(p.x, std::cos(glm::radians(30.0f)), 1e-4f);
    EXPECT_NEAR(p.z, 100.0f - std::sin(glm::radians(30.0f)), 1e-4f);
    EXPECT_NEAR(f.runner->transform().localEulerAngles().y, 30.0f, 1e-3f);
    // Only progress of exactly 49, or 50 and more, raises the goal.
    EXPECT_FALSE(f.runner->ReachGoal.Value());
}

TEST(RunnerBase, PassingTheEndRaisesTheGoalOnceAndStopsPlacement) {
    Fixture f;
    f.runner->StartRun();
    f.runner->SetProgress(49.95f);
    f.runner->SetCurSpeed(4.5f);
    f.world.Step(kFrame);  // 49.95 + 0.09 passes 50
    EXPECT_TRUE(f.runner->ReachGoal.Value());
    EXPECT_EQ(f.goalNotices, 1);
    // Not placed in that frame or later: the stage may move it freely.
    f.runner->transform().SetPosition({7.0f, 0.0f, 7.0f});
    f.world.Run(30, kFrame);
    EXPECT_EQ(f.runner->transform().position(), glm::vec3(7.0f, 0.0f, 7.0f));
    EXPECT_EQ(f.goalNotices, 1);
    // Motion goes on internally after the goal: speed is kept, and 30 more frames of 0.09 take
    // progress from 50.04 to about 52.74.
    EXPECT_EQ(f.runner->CurSpeed(), 4.5f);
    EXPECT_GT(f.runner->Progress(), 52.0f);
}

TEST(RunnerBase, ProgressExactlyOnTheLastPointCountsAsTheGoal) {
    Fixture f;
    f.runner->StartRun();
    f.runner->SetProgress(49.0f);
    // Without this, the first frame would add 0.002 and move progress off exactly 49.
    engine::Time::SetTimeScale(0.0f);
    f.world.Step(kFrame);
    EXPECT_TRUE(f.runner->ReachGoal.Value());
    // It was still placed, on the last point.
    EXPECT_NEAR(f.runner->transform().position().z, 100.0f, 1e-4f);
}

TEST(RunnerBase, NewSubscriberSeesTheCurrentGoalFlag) {
    Fixture f;
    std::vector<bool> seen;
    // Subscribing to the property itself delivers the present value first, hence the leading
    // false.
    engine::Subscription sub = f.runner->ReachGoal.Subscribe([&](const bool& v) { seen.push_back(v); });
    f.runner->StartRun();
    // 60 is beyond the 50 points, so a single step raises the flag.
    f.runner->SetProgress(60.0f);
    f.world.Step(kFrame);
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

TEST(RunnerBase, ZeroFrameTimeChangesNothing) {
    Fixture f;
    f.runner->lane = 2.0f;
    f.runner->StartRun();
    // Five frames leave the speed at about 0.5 and the lane at about 1 of 2. Both are still
    // changing, so an unwanted update would be visible.
    f.world.Run(5, kFrame);
    const float progress = f.runner->Progress(), speed = f.runner->CurSpeed();
    const float lane = f.runner->currentLaneValue();
    engine::Time::SetTimeScale(0.0f);
    f.world.Run(10, kFrame);
    EXPECT_EQ(f.runner->Progress(), progress);
    EXPECT_EQ(f.runner->CurSpeed(), speed);
    EXPECT_EQ(f.runner->currentLaneValue(), lane);
}

TEST(RunnerBase, StartingWithoutACourseIsAnError) {
    // Built by hand because the fixture would supply a course.
    engine::World world;
    auto* runner = engine::GameObject::Create("Runner")->AddComponent<ProbeRunner>();
    runner->StartRun();
    // Update is called directly, without a World step, so the exception comes straight to the
    // assertion.
    EXPECT_THROW(runner->Update(), std::logic_error);
}
