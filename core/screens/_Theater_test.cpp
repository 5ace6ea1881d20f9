/*
 * Runs the theater against templates from a test data folder in a live world. One test covers the
 * normal path of loading, adopting and pausing objects under the root; the other covers what
 * failed loads leave behind and how a cleared theater is replaced. Destruction takes effect at the
 * end of a frame, so the second test steps the world before it looks for the old root in the
 * scene.
 */
#include "core/screens/_Theater.h"

#include <gtest/gtest.h>

#include "core/helper/Pausable.h"
#include "engine/assets/Assets.h"
#include "engine/loop/World.h"
#include "engine/platform/Log.h"
#include "engine/ui/Canvas.h"

namespace Tavel::Core {
namespace {

const std::filesystem::path kTestData =
    std::filesystem::path(FLEXRUN_SOURCE_ASSETS_DIR) / ".." / "core" / "screens" / "testdata";

class TheaterTest : public ::testing::Test {
protected:
    // `world` is a member, so it is already constructed when the asset roots are set here.
    TheaterTest() { engine::Assets::SetRoots({kTestData}); }
    engine::World world;
};

TEST_F(TheaterTest, LoadsUnderOneRootWithAPausable) {
    EXPECT_EQ(_Theater::theater(), nullptr);
    _Theater::Pause(true);  // no theater: nothing happens
    EXPECT_EQ(_Theater::theater(), nullptr);

    auto* canvas = _Theater::Load<engine::ui::Canvas>("Prefabs/Test/Screen");
    engine::GameObject* theater = _Theater::theater();
    ASSERT_NE(theater, nullptr);
    EXPECT_EQ(theater->name, "Theater");
    EXPECT_EQ(canvas->gameObject().parent(), theater);

    engine::GameObject* prop = _Theater::LoadGameObject("Prefabs/Test/Prop");
    EXPECT_EQ(prop->parent(), theater);
    // The position comes from the template and must survive the move under the theater.
    EXPECT_EQ(prop->transform().position(), glm::vec3(1, 2, 3));
    engine::GameObject* loose = engine::GameObject::Create("Loose");
    _Theater::AddToTheater(*loose);
    EXPECT_EQ(loose->parent(), theater);

    _Theater::Pause(true);
    EXPECT_TRUE(theater->GetComponent<Pausable>()->pausing);
}

TEST_F(TheaterTest, FailuresKeepTheTheaterAndClearAllStartsANewOne) {
    // Runs `call` and compares the exact message. Only std::runtime_error is caught, so an
    // exception of an unrelated type fails the test as well.
    auto expectFailure = [](auto&& call, const char* message) {
        try {
            call();
            FAIL() << message;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), message);
        }
    };
    expectFailure([] { _Theater::Load<engine::ui::Canvas>("Prefabs/Test/Nope"); },
                  "Prefab Not Found at: Prefabs/Test/Nope");
    ASSERT_NE(_Theater::theater(), nullptr);  // made before the failure
    expectFailure([] { _Theater::LoadGameObject("Prefabs/Test/Nope"); },
                  "Prefabs/Test/Nope Not found");
    expectFailure([] { _Theater::Load<engine::ui::Canvas>("Prefabs/Test/Prop"); }, "Not found");
    // The two missing templates added no child; only the Prop copy, which has no Canvas, was made
    // before its load threw.
    EXPECT_EQ(_Theater::theater()->childCount(), 1u);  // the copy stays

    // Watches the first theater without keeping it alive, which lets the last check tell it from
    // its replacement.
    engine::Ref<engine::GameObject> old(_Theater::theater());
    _Theater::ClearAll();
    // Already null before the frame ends, because ClearAll drops the reference at once.
    EXPECT_EQ(_Theater::theater(), nullptr);
    world.Step(0.02f);
    EXPECT_EQ(world.scene().Find("Theater"), nullptr);
    _Theater::LoadGameObject("Prefabs/Test/Prop");
    EXPECT_NE(_Theater::theater(), nullptr);
    EXPECT_FALSE(old);  // the old one is gone; this is a new theater

    engine::LogCapture capture;
    _Theater::ClearCache();
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Info, "clear cache"));
}

}  // namespace
}  // namespace Tavel::Core
