/*
 * These tests step a World to check when initialisation completes and how often its callback runs.
 * Each has its own World, so flags and recorded calls start afresh.
 */
#include "engine/services/Social.h"

#include <gtest/gtest.h>

#include "engine/loop/World.h"

namespace engine::services {
namespace {

TEST(SocialTest, InitialisationCompletesOnALaterFrameAndCallsBackOnce) {
    World world;
    int completed = 0;
    Social::Initialize([&] { ++completed; });
    EXPECT_FALSE(Social::IsInitialized());
    world.Step(0.02f);
    EXPECT_TRUE(Social::IsInitialized());
    // A second frame gives a wrongly repeated callback the chance to raise the count.
    world.Step(0.02f);
    EXPECT_EQ(completed, 1);
    Social::ActivateApp();
    EXPECT_EQ(Social::calls(), (std::vector<std::string>{"Initialize", "ActivateApp"}));
}

TEST(SocialTest, AnSdkThatNeverCompletesStaysUninitialisedUntilAllowed) {
    World world;
    Social::SetInitializationCompletes(false);
    int completed = 0;
    Social::Initialize([&] { ++completed; });
    world.Run(10, 0.02f);
    EXPECT_FALSE(Social::IsInitialized());
    EXPECT_EQ(completed, 0);
    Social::SetInitializationCompletes(true);
    // The request queued before the ten frames completes now, without a second Initialize.
    world.Step(0.02f);
    EXPECT_TRUE(Social::IsInitialized());
    EXPECT_EQ(completed, 1);
}

}  // namespace
}  // namespace engine::services
