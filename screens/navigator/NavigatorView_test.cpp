/*
 * Exercises the navigator bar through its factory, with a bare screen as the parent and real
 * button clicks. The history is filled with named entries that log their name when reopened, so a
 * test can compare the order of back steps with a plain list. Disposal shows in flags straight
 * after a click, while removal from the scene is checked only after a world step.
 */
#include "screens/navigator/NavigatorView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/screens/Transitioner.h"
#include "engine/loop/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "screens/navigator/NavigatorFactory.h"

namespace Project::Screens::Navigator {
namespace {

using View::NavigatorView;

// A stand-in for a screen that owns a bar.
class TestScreen final : public Tavel::Core::AbstractView {};

class NavigatorTest : public ::testing::Test {
protected:
    // The two kinds of parent take different paths in SetParentView: with a rectangle the bar
    // moves under the screen, without one it stays where it was loaded.
    TestScreen* MakeScreen(bool withRect) {
        engine::GameObject* o = engine::GameObject::Create("Screen");
        if (withRect) {
            auto* rt = o->AddComponent<engine::ui::RectTransform>();
            rt->sizeDelta = {1080, 1920};
        }
        return o->AddComponent<TestScreen>();
    }
    // Records screens in the history the way factories do, noting each one re-created.
    void Record(const std::string& name) {
        // Reopening an entry records it again, as opening a real screen would. Null is returned
        // because these tests look at names and not at a model.
        Tavel::Core::Transitioner::AddToHistory(
            [this, name]() -> Tavel::Core::IModel* {
                reopened.push_back(name);
                Record(name);
                return nullptr;
            },
            -1, false);
    }
    static NavigatorView& Bar(INavigator* n) { return *dynamic_cast<NavigatorView*>(n); }

    engine::World world;
    std::vector<std::string> reopened;
};

TEST_F(NavigatorTest, ANewBarShowsNothingUntilAskedAndFillsItsParent) {
    TestScreen* screen = MakeScreen(true);
    NavigatorView& bar = Bar(NavigatorFactory::Instantiate(*screen));
    EXPECT_FALSE(bar.titleContainerObject()->activeSelf());
    EXPECT_FALSE(bar.buttonComponent()->gameObject().activeSelf());
    EXPECT_EQ(bar.GetComponent<engine::ui::Canvas>()->sortingOrder, 71);  // layer 7
    EXPECT_FALSE(Tavel::Core::Transitioner::state().latestFunc);          // not in the history

    EXPECT_EQ(bar.gameObject().parent(), &screen->gameObject());
    const auto* rect = engine::ui::RectOf(bar.gameObject());
    EXPECT_EQ(rect->anchorMin, glm::vec2(0, 0));
    EXPECT_EQ(rect->anchorMax, glm::vec2(1, 1));
    EXPECT_EQ(rect->sizeDelta, glm::vec2(0, 0));
    EXPECT_EQ(rect->anchoredPosition(), glm::vec2(0, 0));
    EXPECT_EQ(rect->localScale(), glm::vec3(1, 1, 1));

    bar.SetTitle("Shop", engine::TextAnchor::MiddleLeft);
    bar.SetButtonText("Close");
    EXPECT_TRUE(bar.titleContainerObject()->activeSelf());
    EXPECT_EQ(bar.titleTextComponent()->text, "Shop");
    EXPECT_EQ(bar.titleTextComponent()->alignment, engine::TextAnchor::MiddleLeft);
    EXPECT_EQ(bar.buttonTextComponent()->text, "Close");
}

TEST_F(NavigatorTest, AnActionReplacesEveryEarlierListener) {
    NavigatorView& bar = Bar(NavigatorFactory::Instantiate(*MakeScreen(true)));
    std::vector<int> calls;
    bar.SetButtonAction([&] { calls.push_back(1); });
    EXPECT_TRUE(bar.buttonComponent()->gameObject().activeSelf());
    bar.SetButtonAction([&] { calls.push_back(2); });
    bar.buttonComponent()->Click();
    // The first action never ran, because setting the second one removed it.
    EXPECT_EQ(calls, std::vector<int>{2});

    bar.ShowBackButton();
    bar.ShowBackButton();
    // One action plus two back steps: ShowBackButton adds to the listeners and does not replace
    // them.
    EXPECT_EQ(bar.buttonComponent()->onClick.listenerCount(), 3u);
    bar.SetButtonAction([&] { calls.push_back(3); });
    EXPECT_EQ(bar.buttonComponent()->onClick.listenerCount(), 1u);
}

TEST_F(NavigatorTest, BackReopensThePreviousScreenAndClosesTheScreenAndTheBar) {
    // Closing must work for both kinds of parent, as the bar is not always a child of the screen
    // it closes.
    for (bool withRect : {true, false}) {
        // Each pass gets its own world, so objects from the previous pass cannot satisfy or spoil
        // the lookups below.
        engine::World fresh;
        reopened.clear();
        Record("title");
        Record("shop");
        TestScreen* screen = MakeScreen(withRect);
        NavigatorView& bar = Bar(NavigatorFactory::Instantiate(*screen));
        EXPECT_EQ(bar.gameObject().parent() == &screen->gameObject(), withRect);
        bar.ShowBackButton();
        bar.buttonComponent()->Click();
        // The shop is the current entry, so going back reopens the one before it.
        EXPECT_EQ(reopened, std::vector<std::string>{"title"}) << withRect;
        EXPECT_TRUE(screen->disposed()) << withRect;
        EXPECT_TRUE(bar.disposed()) << withRect;
        // The disposed flags are already set here, but the objects leave the scene only when the
        // world steps.
        fresh.Step(0.02f);
        EXPECT_EQ(fresh.scene().Find("Screen"), nullptr);
        EXPECT_EQ(fresh.scene().Find("NavigatorView"), nullptr);
    }
}

TEST_F(NavigatorTest, ABackStepAddedTwiceGoesBackTwice) {
    Record("title");
    Record("shop");
    Record("settings");
    NavigatorView& bar = Bar(NavigatorFactory::Instantiate(*MakeScreen(true)));
    bar.ShowBackButton();
    bar.ShowBackButton();
    bar.buttonComponent()->Click();
    // The first step reopens the shop, which records itself after the settings. The settings are
    // then the previous entry, so the second step reopens them and not the title. The second
    // listener still runs although the first has disposed the bar.
    EXPECT_EQ(reopened, (std::vector<std::string>{"shop", "settings"}));
}

}  // namespace
}  // namespace Project::Screens::Navigator
