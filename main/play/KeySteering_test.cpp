/*
 * Steps a real stage with simulated keys and checks when the run starts, how fast the lane changes
 * and where it stops.
 */
#include "main/play/KeySteering.h"

#include <gtest/gtest.h>

#include "engine/loop/World.h"
#include "engine/scene/GameObject.h"
#include "engine/input/KeyInput.h"
#include "game/runner/RunnerView.h"
#include "game/stage/StageContext.h"
#include "game/stage/StageFactory.h"
#include "game/stage/StageView.h"

namespace flexrun {
namespace {

using Project::Game::Stage::View::StageView;

TEST(KeySteering, AHeldKeyStartsTheRunAndSteersAtASteadyPaceWithinTheRoad) {
    engine::World world;
    world.Step(1.0f / 60.0f);
    auto* stage = static_cast<StageView*>(
        Project::Game::Stage::StageFactory::Instantiate(Project::Game::Stage::StageContext(1)));
    engine::GameObject::Create("Keys")->AddComponent<KeySteering>();
    engine::KeyInput& keys = engine::KeyInput::Current();
    // Half a second without a key shows that the component sends no drag of its own accord.
    for (int i = 0; i < 30; ++i) world.Step(1.0f / 60.0f);
    EXPECT_FALSE(stage->runner->IsStarted()) << "no key, no start";

    keys.Set(engine::KeyInput::RightArrow, true);
    for (int i = 0; i < 15; ++i) world.Step(1.0f / 60.0f);  // a quarter second
    EXPECT_TRUE(stage->runner->IsStarted()) << "the first key press starts the run";
    // 0.25 s at 6 lanes a second is 1.5 lanes; the tolerance is just over one frame's 0.1 lane.
    EXPECT_NEAR(stage->runner->lane, 0.25f * KeySteering::kLanesPerSecond, 0.11f);

    // Two more seconds would be worth 12 lanes, far past the edge at 3.
    for (int i = 0; i < 120; ++i) world.Step(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(stage->runner->lane, 3.0f) << "kept within the road like a drag";

    keys.Set(engine::KeyInput::RightArrow, false);
    keys.Set(engine::KeyInput::A, true);
    for (int i = 0; i < 30; ++i) world.Step(1.0f / 60.0f);
    // Half a second to the left is 3 lanes, so the runner is back near 0. The surplus push against
    // the edge must not have been stored up.
    EXPECT_NEAR(stage->runner->lane, 3.0f - 0.5f * KeySteering::kLanesPerSecond, 0.11f);
}

}  // namespace
}  // namespace flexrun
