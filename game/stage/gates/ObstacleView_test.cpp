/*
 * Checks what a contact with the obstacle does to the runner and to the barrier's look. The first
 * and third tests call the contact handlers directly, which leaves physics out, and the second
 * lets the runner run into the barrier. Damage is read as the runner's total points, which start
 * at 200 and lose 40 with each hurt.
 */
#include "game/stage/gates/ObstacleView.h"

#include <gtest/gtest.h>

#include "engine/loop/World.h"
#include "engine/physics/Collision.h"
#include "engine/platform/Log.h"
#include "engine/scene/Ref.h"
#include "game/stage/gates/GateTestRunner.h"

using Project::Game::Course::ObstacleView;

TEST(ObstacleView, EveryContactOfTheRunnerHurtsAndFollowersAreIgnored) {
    engine::World world;
    auto* runner = gate_test::CodeRunner();
    engine::Ref<ObstacleView> obstacle(ObstacleView::Create(nullptr));
    engine::LogCapture log;

    obstacle->OnTriggerEnter(*gate_test::Bystander());
    EXPECT_EQ(gate_test::Total(runner->Stats()), 200);
    EXPECT_FALSE(log.Contains("HIT OBSTACLE"));

    obstacle->OnTriggerEnter(*runner->GetComponent<engine::Collider>());
    EXPECT_EQ(gate_test::Total(runner->Stats()), 160);
    engine::Collision bump;
    // The collider is the only field filled in, since the handler asks the collision just for its
    // game object.
    bump.collider = runner->GetComponent<engine::Collider>();
    obstacle->OnCollisionEnter(bump);
    EXPECT_EQ(gate_test::Total(runner->Stats()), 120);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "HIT OBSTACLE"));
    world.Step(0.02f);
    EXPECT_TRUE(obstacle);
}

TEST(ObstacleView, RunnerRunningIntoItIsHurtOnce) {
    engine::World world;
    auto* runner = gate_test::CodeRunner();
    runner->SetCourseData(gate_test::StraightCourse(40), 0.0f);
    runner->StartRun();
    // z = 12 is point 5 of the straight course, where point i lies at 2 (i + 1).
    ObstacleView::Create(nullptr)->transform().SetPosition({0, 0, 12});
    world.Run(150, 0.02f);  // 3 s: well past point 5
    // Getting beyond z = 14 shows that the barrier hurts the runner without stopping it.
    EXPECT_GT(runner->transform().position().z, 14.0f);
    EXPECT_EQ(gate_test::Total(runner->Stats()), 160);
}

// A hit knocks the barrier's look flat away from the runner, and it stands up again; the
// obstacle itself (its place and collider) never moves.
TEST(ObstacleView, AHitKnocksTheLookFlatAwayFromTheRunnerAndItStandsUpAgain) {
    engine::World world;
    auto* runner = gate_test::CodeRunner();
    runner->transform().SetPosition({0, 0, 10});
    engine::Ref<ObstacleView> obstacle(ObstacleView::Create(nullptr));
    obstacle->transform().SetPosition({0, 0, 12});
    engine::Transform* look = obstacle->transform().Find(ObstacleView::kLookName);
    ASSERT_NE(look, nullptr);
    const auto top = [&] { return look->TransformPoint({0, 1, 0}); };

    obstacle->OnTriggerEnter(*runner->GetComponent<engine::Collider>());
    // The tip takes 0.1 s and the look then lies for 0.9 s, so 0.3 s falls within the lying phase.
    // At 82 degrees the top is at y = cos 82 = 0.14 and z = 12 + sin 82 = 12.99.
    world.Run(15, 0.02f);       // 0.3 s: down
    EXPECT_LT(top().y, 0.3f);   // lying flat
    EXPECT_GT(top().z, 12.5f);  // fallen away from the runner behind it
    EXPECT_EQ(obstacle->transform().position(), glm::vec3(0, 0, 12));
    // Tip, lie and rise take 0.1 + 0.9 + 0.35 = 1.35 s, so the look is at rest by 1.8 s.
    world.Run(75, 0.02f);  // 1.8 s in all: up again
    EXPECT_NEAR(top().y, 1.0f, 1e-3f);
    EXPECT_NEAR(top().z, 12.0f, 1e-3f);

    runner->transform().SetPosition({0, 0, 14});  // touched from the other side
    obstacle->OnTriggerEnter(*runner->GetComponent<engine::Collider>());
    world.Run(15, 0.02f);
    // The tip angle is now -82 degrees, which puts the top near z = 11.01.
    EXPECT_LT(top().z, 11.5f);
}
