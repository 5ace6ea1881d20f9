/*
 * Creates a game view, checks that its rig is the current camera instance, then restarts it and
 * checks that the old pair is gone and a new rig is current.
 */
#include "game/stage/GameView.h"

#include <gtest/gtest.h>

#include "engine/loop/World.h"
#include "game/stage/CameraView.h"

namespace {

using Project::Game::CameraView;
using Project::Game::GameView;

TEST(GameView, OwnsACameraRigAndRestartsAsAFreshView) {
    engine::World world;
    GameView* view = GameView::Create(nullptr);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->gameState, GameView::GameState::Prepare);
    ASSERT_TRUE(view->cameraView);
    const engine::Ref<CameraView> firstCamera = view->cameraView;
    EXPECT_EQ(CameraView::Instance(), firstCamera.get());

    // Held as a Ref, which tests false once its object is destroyed.
    const engine::Ref<GameView> first(view);
    view->Restart();
    world.Step(0.1f);
    EXPECT_FALSE(first);
    EXPECT_FALSE(firstCamera);
    // The fresh view made its own rig.
    ASSERT_NE(CameraView::Instance(), nullptr);
}

}  // namespace
