/*
 * Checks ScreenLoader against a World and test prefabs: canvas orders, the bookkeeping left after
 * failures, the input object, taps and drawing, and spares made ahead. Expected orders depend on
 * how many screens a test has already loaded into a layer, so the steps within a test cannot be
 * reordered freely. Each fixture test gets its own World, and with it an empty layer table, so
 * counts start from one again.
 */
#include "core/screens/ScreenLoader.h"

#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/loop/World.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputModule.h"
#include "engine/ui/UiSystem.h"
#include "engine/input/PointerInput.h"

namespace Tavel::Core {
namespace {

const std::filesystem::path kTestData =
    std::filesystem::path(FLEXRUN_SOURCE_ASSETS_DIR) / ".." / "core" / "screens" / "testdata";
constexpr const char* kScreen = "Prefabs/Test/Screen";

class ScreenLoaderTest : public ::testing::Test {
protected:
    ScreenLoaderTest() { engine::Assets::SetRoots({kTestData, FLEXRUN_BUILD_ASSETS_DIR}); }
    static int Order(engine::ui::Canvas* c) { return c->sortingOrder; }
    engine::World world;
};

TEST_F(ScreenLoaderTest, CanvasOrderIsTenTimesTheLayerPlusTheLiveScreensOfIt) {
    auto* first = ScreenLoader::Load<engine::ui::Canvas>(kScreen, 2);
    EXPECT_EQ(Order(first), 21);
    auto* second = ScreenLoader::Load<engine::ui::Canvas>(kScreen, 2);
    EXPECT_EQ(Order(second), 22);

    engine::Destroy(&first->gameObject());
    world.Step(0.02f);  // destruction happens at the end of the frame
    // This load drops the destroyed first screen from the layer before counting, leaving second
    // and the new one: 2 + 20 = 22, the same order second already has.
    auto* third = ScreenLoader::Load<engine::ui::Canvas>(kScreen, 2);
    EXPECT_EQ(Order(third), 22);  // one live screen left plus the new one
    EXPECT_EQ(ScreenLoader::state().orders[2].size(), 2u);
    EXPECT_EQ(Order(second), 22);  // orders are never renumbered

    // A screen destroyed in this very frame still exists, so it still counts.
    engine::Destroy(&second->gameObject());
    // Second, third and the new screen make three: 3 + 20 = 23.
    EXPECT_EQ(Order(ScreenLoader::Load<engine::ui::Canvas>(kScreen, 2)), 23);
}

TEST_F(ScreenLoaderTest, AFullLayerReachesTheNextAndUnusedLayersWorkAlike) {
    int last = 0;
    for (int i = 0; i < 10; ++i) last = Order(ScreenLoader::Load<engine::ui::Canvas>(kScreen, 2));
    // The tenth screen gets 10 + 20 = 30, still below layer 3's first order of 31; an eleventh
    // would tie with it.
    EXPECT_EQ(last, 30);
    EXPECT_EQ(Order(ScreenLoader::Load<engine::ui::Canvas>(kScreen, 3)), 31);
    // An untouched layer starts at a count of one, so layer 0 gives 1 and layer 12 gives 121.
    for (int layer : {0, 1, 4, 6, 8, 12})
        EXPECT_EQ(Order(ScreenLoader::Load<engine::ui::Canvas>(kScreen, layer)), layer * 10 + 1);
}

TEST_F(ScreenLoaderTest, FailuresNameThePathAndLeaveTheLayerAsDescribed) {
    try {
        ScreenLoader::Load<engine::ui::Canvas>("Prefabs/Test/Missing", 5);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Prefabs/Test/Missing doesn't exist");
    }
    // The layer entry is created before the template is copied, so it exists although the copy
    // failed. This must be asked before the next line, whose operator[] would create the entry
    // itself.
    EXPECT_TRUE(ScreenLoader::state().orders.count(5));
    EXPECT_TRUE(ScreenLoader::state().orders[5].empty());

    try {
        ScreenLoader::Load<engine::ui::Canvas>("Prefabs/Test/NoCanvas", 5);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Canvas component is missing on the screen :Prefabs/Test/NoCanvas");
    }
    // The copy was added before the canvas check threw. ASSERT stops here on a wrong size, since
    // the next line indexes the element.
    ASSERT_EQ(ScreenLoader::state().orders[5].size(), 1u);
    EXPECT_TRUE(ScreenLoader::state().orders[5][0]);
    EXPECT_NE(world.scene().Find("NoCanvas"), nullptr);
    // A screen without the requested component: the copy is made, nothing is returned.
    EXPECT_EQ(ScreenLoader::Load<engine::ui::Button>(kScreen, 5), nullptr);
    EXPECT_EQ(ScreenLoader::state().orders[5].size(), 2u);
}

TEST_F(ScreenLoaderTest, TheInputModuleObjectIsMadeOnceOnTheFirstLoad) {
    ScreenLoader::Load<engine::ui::Canvas>(kScreen, 2);
    engine::GameObject* es = world.scene().Find("EvenSystem");
    ASSERT_NE(es, nullptr);
    EXPECT_NE(es->GetComponent<engine::ui::PointerInputModule>(), nullptr);
    engine::DestroyImmediate(es);
    // The flag set by the first load suppresses the search, so a removed object is not made again.
    ScreenLoader::Load<engine::ui::Canvas>(kScreen, 2);
    EXPECT_EQ(world.scene().Find("EvenSystem"), nullptr);
}

TEST(ScreenLoaderScene, NoInputModuleObjectWhenTheSceneHasOne) {
    engine::World world;
    engine::Assets::SetRoots({kTestData, FLEXRUN_BUILD_ASSETS_DIR});
    engine::GameObject::Create("Input")->AddComponent<engine::ui::PointerInputModule>();
    ScreenLoader::Load<engine::ui::Canvas>(kScreen, 2);
    EXPECT_EQ(world.scene().Find("EvenSystem"), nullptr);
    // The flag is set even though nothing was created, so later loads skip the search too.
    EXPECT_TRUE(ScreenLoader::state().eventSystemInited);
}

TEST_F(ScreenLoaderTest, ALoadedScreenTakesTapsAndDraws) {
    engine::ui::SetScreenSize(540, 960);
    auto* canvas = ScreenLoader::Load<engine::ui::Canvas>(kScreen, 2);
    engine::GameObject* start = canvas->transform().Find("Start")
                                    ? &canvas->transform().Find("Start")->gameObject()
                                    : nullptr;
    ASSERT_NE(start, nullptr);
    auto* button = start->GetComponent<engine::ui::Button>();
    int taps = 0;
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener([&] { ++taps; });
    // The button is 600 × 160 units, 600 below the centre: at half scale around (270, 180).
    engine::PointerInput::Current().Push({engine::PointerEventType::Down, 0, {270, 180}});
    engine::PointerInput::Current().Push({engine::PointerEventType::Up, 0, {275, 182}});
    world.Step(0.02f);
    EXPECT_EQ(taps, 1);

    auto lists = engine::UiRenderQueue::Current().Collect(engine::ui::ScreenSize());
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].sortingOrder, 21);
    ASSERT_GE(lists[0].quads.size(), 2u);
    EXPECT_EQ(lists[0].quads[0].v[2].position, glm::vec2(540, 960));  // the backdrop
    // 600 × 160 at half scale is 300 × 80, so this corner is (270 − 150, 180 − 40) = (120, 140).
    EXPECT_EQ(lists[0].quads[1].v[0].position, glm::vec2(120, 140));  // the button
}

TEST_F(ScreenLoaderTest, APreparedCopyWaitsUnseenUntilTheNextLoadTakesIt) {
    engine::ui::SetScreenSize(540, 960);
    engine::GameObject* spare = ScreenLoader::Prepare(kScreen);
    EXPECT_EQ(ScreenLoader::Prepare(kScreen), spare);  // one spare while it waits
    // The copy itself is active and only its inactive holder keeps it asleep, so moving it to the
    // root is enough to wake it.
    EXPECT_FALSE(spare->activeInHierarchy());
    EXPECT_TRUE(spare->activeSelf());
    EXPECT_EQ(world.scene().FindObjectOfType<engine::ui::Canvas>(), nullptr);
    EXPECT_TRUE(engine::UiRenderQueue::Current().Collect(engine::ui::ScreenSize()).empty());

    auto* canvas = ScreenLoader::Load<engine::ui::Canvas>(kScreen, 2);
    EXPECT_EQ(&canvas->gameObject(), spare);
    EXPECT_EQ(spare->parent(), nullptr);
    EXPECT_TRUE(spare->activeInHierarchy());
    // The spare was in no layer while it waited, so it counts as the first: 1 + 20 = 21.
    EXPECT_EQ(Order(canvas), 21);
    auto lists = engine::UiRenderQueue::Current().Collect(engine::ui::ScreenSize());
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].quads[0].v[2].position, glm::vec2(540, 960));  // placed as a fresh copy

    // Taken spares are not taken twice; a destroyed spare leaves Load to copy anew.
    EXPECT_NE(&ScreenLoader::Load<engine::ui::Canvas>(kScreen, 2)->gameObject(), spare);
    engine::GameObject* next = ScreenLoader::Prepare(kScreen);
    EXPECT_NE(next, spare);
    // Leaves an entry whose Ref is empty; the next load discards that entry and copies the
    // template.
    engine::DestroyImmediate(next);
    auto* fresh = ScreenLoader::Load<engine::ui::Canvas>(kScreen, 2);
    EXPECT_TRUE(fresh->gameObject().activeInHierarchy());
    // Three loads reached layer 2, and the destroyed spare never joined it: 3 + 20 = 23.
    EXPECT_EQ(Order(fresh), 23);

    try {
        ScreenLoader::Prepare("Prefabs/Test/Missing");
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Prefabs/Test/Missing doesn't exist");
    }
}

}  // namespace
}  // namespace Tavel::Core
