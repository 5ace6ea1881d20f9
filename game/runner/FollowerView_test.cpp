/*
 * Checks the follower's spacing, lane limit, goal behaviour and creation. Formation tests set the
 * runner's progress by hand and step the World in fixed frames, so the expected positions can be
 * worked out exactly. The last two tests create followers without a Formation.
 */
#include "game/runner/FollowerView.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/loop/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "game/runner/RunnerView.h"

namespace {

using Project::Game::Runner::RunnerView;
constexpr float kFrame = 0.02f;

std::shared_ptr<const CourseData> Straight(int count) {
    std::vector<CoursePoint> points;
    for (int i = 0; i < count; ++i)
        points.emplace_back(glm::vec3(0.0f, 0.0f, 2.0f * static_cast<float>(i + 1)), 0.0f);
    return std::make_shared<const CourseData>(std::move(points));
}

// A follower behind a runner that stands wherever the test puts its progress.
struct Formation {
    // Declared first so that it exists before the constructor body creates figures, and is
    // destroyed after the other members.
    engine::World world;
    std::shared_ptr<const CourseData> course = Straight(50);
    RunnerView* runner = nullptr;
    FollowerView* follower = nullptr;

    Formation(float offsetX, float offsetZ) {
        runner = RunnerView::CreateAt(0, nullptr);
        // The runner is given a course but never started, so its own step returns at once and the
        // progress set by a test stays put.
        runner->SetCourseData(course, 0.0f);
        follower = FollowerView::Create(nullptr);
        follower->SetCourseData(course, runner->lane);
        follower->runner = runner;
        follower->offsetX = offsetX;
        follower->offsetZ = offsetZ;
        // Comes last, once the course, runner and offsets are in place, since the next frame
        // already uses them.
        follower->StartRun();
    }
};

}  // namespace

TEST(FollowerView, KeepsOnePointPlusItsRowBehindTheRunner) {
    Formation f(0.75f, -0.5f);
    EXPECT_TRUE(f.follower->anim->GetBool("Run"));
    f.runner->SetProgress(10.0f);
    f.world.Step(kFrame);
    // 10 − 1 − 0.5 = 8.5.
    EXPECT_FLOAT_EQ(f.follower->Progress(), 8.5f);
    // Lane eased by 5 per second, position a fifth of the way (10 × 0.02) to the course point.
    EXPECT_NEAR(f.follower->CurrentLane(), 0.1f, 1e-5f);
    EXPECT_NEAR(f.follower->transform().position().z, 0.2f * 19.0f, 1e-3f);
    // The lane needs 8 frames at 0.1 each to reach 0.75. The position gap shrinks to four fifths
    // per frame, so it is negligible after 100.
    f.world.Run(100, kFrame);
    EXPECT_NEAR(f.follower->CurrentLane(), 0.75f, 1e-5f);
    EXPECT_NEAR(f.follower->transform().position().x, 0.75f, 1e-3f);
    EXPECT_NEAR(f.follower->transform().position().z, 19.0f, 1e-3f);
}

TEST(FollowerView, LaneStaysOnTheRoad) {
    // The first two targets, 4.5 and −4.5, are held at the road's edge; the third, 2.75, is inside
    // and reached in full.
    const struct {
        float runnerLane, offsetX, expected;
    } cases[] = {{3.0f, 1.5f, 3.0f}, {-3.0f, -1.5f, -3.0f}, {2.0f, 0.75f, 2.75f}};
    for (const auto& c : cases) {
        Formation f(c.offsetX, 0.0f);
        f.runner->lane = c.runnerLane;
        f.runner->SetProgress(5.0f);
        for (int frame = 0; frame < 100; ++frame) {
            f.world.Step(kFrame);
            // Checked on each frame, so a brief excursion past the edge also fails.
            ASSERT_LE(std::abs(f.follower->CurrentLane()), 3.0f);
        }
        EXPECT_NEAR(f.follower->CurrentLane(), c.expected, 1e-5f);
    }
}

TEST(FollowerView, CheersOnceInRealTimeAfterTheGoal) {
    Formation f(0.0f, -0.25f);
    f.runner->SetProgress(20.0f);
    f.world.Run(5, kFrame);
    int notices = 0;
    // Changes reports later changes without the current value, so the count starts from zero.
    engine::Subscription sub = f.follower->ReachGoal.Changes().Subscribe([&](const bool&) { ++notices; });

    f.runner->SetProgress(52.0f);  // the follower lands at 50.75, past the 50 points
    f.world.Step(kFrame);
    EXPECT_TRUE(f.follower->ReachGoal.Value());
    EXPECT_TRUE(f.follower->rb->isKinematic);
    // The goal frame returns before placement, so this is where the previous frame left the
    // follower.
    const glm::vec3 stood = f.follower->transform().position();

    // The game is paused, yet the cheer comes within half a second of real time.
    engine::Time::SetTimeScale(0.0f);
    // 26 frames of 0.02 s make 0.52 s, just over the longest delay of 0.5 s.
    f.world.Run(26, kFrame);
    EXPECT_TRUE(f.follower->HasCheered());
    const int cheerNo = f.follower->anim->GetInteger("CheerNo");
    EXPECT_TRUE(cheerNo == 0 || cheerNo == 1);
    engine::Time::SetTimeScale(1.0f);
    // Moving the runner further must neither raise the goal again nor move the follower.
    f.runner->SetProgress(60.0f);
    f.world.Run(30, kFrame);
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(f.follower->transform().position(), stood);
}

TEST(FollowerView, NotStartedStandsStill) {
    engine::World world;
    // Neither a course nor a runner is set: the started check comes first, so their absence does
    // not matter.
    FollowerView* follower = FollowerView::Create(nullptr);
    follower->transform().SetPosition({1.0f, 0.0f, 1.0f});
    world.Run(20, kFrame);
    EXPECT_EQ(follower->transform().position(), glm::vec3(1.0f, 0.0f, 1.0f));
    EXPECT_FALSE(follower->IsStarted());
}

TEST(FollowerView, CreateRandomPicksAmongTheFollowerTemplatesAtTheRoot) {
    engine::World world;
    auto* parent = engine::GameObject::Create("Stage");
    std::set<std::string> names;
    // With two templates at equal chance, 40 picks miss one of them about twice in a million
    // million runs.
    for (int i = 0; i < 40; ++i) {
        FollowerView* follower = FollowerView::CreateRandom(parent);
        ASSERT_NE(follower, nullptr);
        // The parent passed in is ignored, so the copy has none.
        EXPECT_EQ(follower->gameObject().parent(), nullptr);
        names.insert(follower->gameObject().name);
    }
    EXPECT_EQ(names, (std::set<std::string>{"FollowerB", "FollowerView"}));
}
