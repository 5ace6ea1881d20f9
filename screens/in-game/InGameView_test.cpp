/*
 * Checks the HUD from outside: a test loads it into its own world, sets values or visibility, and
 * reads the resulting label, needle angle and active flags. The label and angle cases go through
 * SetVal, which clamps, while the TimingBar tests call the static arithmetic directly and so also
 * see it unclamped. The last test covers how opening the HUD feeds the screen history.
 */
#include "screens/in-game/InGameView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/screens/Transitioner.h"
#include "engine/loop/World.h"
#include "engine/ui/Canvas.h"
#include "screens/in-game/InGameChecks.h"
#include "screens/in-game/InGameFactory.h"

namespace Project::Screens::InGame {
namespace {

using View::InGameView;

// The needle's turn about z in -180..180, as the frame leaves it.
float NeedleAngle(const InGameView& view) {
    // The needle is found by position, so reordering the template's children breaks this lookup;
    // the first test checks the name at that position.
    const engine::GameObject* needle =
        view.timingBarComponent()->gameObject().GetChild(1)->GetChild(3);
    float z = needle->transform().localEulerAngles().z;
    // An angle above 180 loses a full turn, so 310 becomes -50 and can be compared with the
    // expected value.
    return z > 180.0f ? z - 360.0f : z;
}

std::string Label(const InGameView& view) {
    return view.timingBarComponent()
        ->gameObject()
        .GetComponentInChildren<engine::ui::Text>(true)
        ->text;
}

class InGameViewTest : public ::testing::Test {
protected:
    engine::World world;
};

TEST_F(InGameViewTest, TheBarReadsClosenessToTheMiddleAndTurnsTheNeedle) {
    auto* view = dynamic_cast<InGameView*>(InGameFactory::Instantiate(InGameContext{}));
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->timingBarComponent()->gameObject().GetChild(1)->GetChild(3)->name, "Needle");
    struct Case {
        float val;
        const char* label;
        float angle;
    };
    // For 0.26 the closeness is (1 - 2 * 0.24) * 50 = 26, shown as 52%, and the angle is -50 *
    // (0.52 - 1) = 24. The values -3 and 7 must match the rows for 0 and 1.
    const Case cases[] = {
        {0.5f, "100%", 0.0f},  {0.0f, "0%", 50.0f},  {1.0f, "0%", -50.0f}, {0.25f, "50%", 25.0f},
        {0.26f, "52%", 24.0f}, {-3.0f, "0%", 50.0f}, {7.0f, "0%", -50.0f},
    };
    for (const Case& c : cases) {
        view->SetTimingBar(c.val);
        // The label changes inside SetTimingBar, but the needle turns only in the bar's Update, so
        // a frame has to pass first.
        world.Step(0.02f);
        EXPECT_EQ(Label(*view), c.label) << c.val;
        EXPECT_NEAR(NeedleAngle(*view), c.angle, 1e-3f) << c.val;
    }
}

TEST(TimingBar, LabelRoundsHalvesToEvenAndNeverClampsOnItsOwn) {
    // Closeness 24.5 (val 0.245) rounds down to 24, 25.5 (val 0.255) up to 26.
    EXPECT_EQ(TimingBar::PercentLabel(0.245f), "48%");
    EXPECT_EQ(TimingBar::PercentLabel(0.255f), "52%");
    // Unclamped, -3 gives (1 - 2 * 3.5) * 50 = -300, and -300 / 50 * 100 is -600.
    EXPECT_EQ(TimingBar::PercentLabel(-3.0f), "-600%");
    EXPECT_FLOAT_EQ(TimingBar::getRealVal(0.5f), 1.0f);
    EXPECT_FLOAT_EQ(TimingBar::getRealVal(0.26f), 0.52f);
    EXPECT_FLOAT_EQ(TimingBar::getRealVal(1.0f), 0.0f);
}

TEST(TimingBar, EveryValueInRangeShowsAnEvenPercentTwiceTheRoundedCloseness) {
    for (int i = 0; i <= 1000; ++i) {
        const float val = static_cast<float>(i) / 1000.0f;
        const float closeness = (1.0f - 2.0f * std::fabs(0.5f - val)) * 50.0f;
        const int expected = 2 * static_cast<int>(std::nearbyint(closeness));
        EXPECT_EQ(TimingBar::PercentLabel(val), std::to_string(expected) + "%") << val;
        EXPECT_FLOAT_EQ(TimingBar::getRealVal(val), expected / 100.0f) << val;
    }
}

TEST_F(InGameViewTest, ANewHudHidesTheCrackAndKeepsTheBarAsAuthored) {
    auto* view = InGameView::Create();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->crackImageComponent()->gameObject().activeSelf());
    EXPECT_TRUE(view->timingBarComponent()->gameObject().activeSelf());
    EXPECT_EQ(view->GetComponent<engine::ui::Canvas>()->sortingOrder, 31);  // layer 3

    view->CrackScreen(true);
    EXPECT_TRUE(view->crackImageComponent()->gameObject().activeInHierarchy());
    view->ShowTimingBar(false);
    EXPECT_FALSE(view->timingBarComponent()->gameObject().activeSelf());
    view->ShowTimingBar(true);
    view->CrackScreen(false);
    EXPECT_TRUE(view->timingBarComponent()->gameObject().activeSelf());
    EXPECT_FALSE(view->crackImageComponent()->gameObject().activeSelf());
}

TEST_F(InGameViewTest, ThePreviewOpensTheHudAndBackReopensIt) {
    Check::Screens::InGame::InGameChecks::Check();
    ASSERT_NE(world.scene().Find("InGameView"), nullptr);
    ASSERT_TRUE(Tavel::Core::Transitioner::state().latestFunc);
    EXPECT_EQ(Tavel::Core::Transitioner::state().latestFunc->tier, -1);
    EXPECT_FALSE(Tavel::Core::Transitioner::state().latestFunc->persistent);

    // Back needs an earlier entry to reopen, which a single opened HUD does not give it.
    InGameFactory::Instantiate(InGameContext{});  // the preview's HUD goes onto the history
    auto* again = Tavel::Core::Transitioner::Back();
    EXPECT_NE(dynamic_cast<InGameView*>(again), nullptr);
}

}  // namespace
}  // namespace Project::Screens::InGame
