/*
 * Opens the title screen through its factory in a headless engine world and checks what the player
 * would see, from the day text to the hand-over to the stage. TitleScreenTest supplies a fresh
 * world with in-memory preferences for each test; the tests write a day into LocalData, open the
 * title, then step the world by hand. Disposal takes effect in two stages, so tests check
 * disposed() at once and engine::Ref handles after the next Step. The render test at the end uses
 * a world of its own and compares pixels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "app/DataManager.h"
#include "app/LocalData.h"
#include "app/SaveNotice.h"
#include "core/screens/Transitioner.h"
#include "engine/loop/World.h"
#include "engine/platform/Prefs.h"
#include "engine/render/gl/RenderSurface.h"
#include "engine/services/Analytics.h"
#include "engine/ui/Text.h"
#include "game/runner/Character.h"
#include "game/runner/RunnerView.h"
#include "game/stage/StageView.h"
#include "screens/title/TitleScreenChecks.h"
#include "screens/title/TitleScreenFactory.h"
#include "screens/title/TitleScreenView.h"

namespace Project::Screens::TitleScreen {
namespace {

using View::TitleScreenView;
using Local = DataManager<LocalData>;

struct TitleScreenTest : testing::Test {
    engine::World world;
    TitleScreenTest() { engine::Prefs::UseInMemory(); }
    // The cast gives null when the factory returns another kind of view, so callers that assert on
    // the result fail cleanly.
    TitleScreenView* Open() {
        return dynamic_cast<TitleScreenView*>(TitleScreenFactory::Instantiate());
    }
};

TEST_F(TitleScreenTest, ShowsTheStoredDayAndKeepsItWhileOpen) {
    for (int stage : {1, 2, 7, 130}) {
        Local::Data().stage = stage;
        TitleScreenView* title = Open();
        ASSERT_NE(title, nullptr);
        ASSERT_NE(title->stageText, nullptr);
        EXPECT_EQ(title->stageText->text, "Day " + std::to_string(stage));
        // Moves the stored day on while the title is open. A title that followed the record would
        // now read "Day 2" instead of "Day 1" in the first round.
        Local::Data().stage = stage + 1;
        Local::Save();
        world.Step(0.02f);
        EXPECT_EQ(title->stageText->text, "Day " + std::to_string(stage)) << "fixed at creation";
        title->Dispose();
        // Lets the disposed title be destroyed before the next round opens another.
        world.Step(0.02f);
    }
}

// After a save that failed, the title tells the player why on a banner over everything; once
// a save succeeds again, the next title shows none.
TEST_F(TitleScreenTest, AnUnsavedDayIsToldOnABannerUntilASaveSucceeds) {
    // No banner, a hidden banner and a banner without text all give an empty string, so the last
    // check accepts each of them as "nothing told".
    const auto bannerText = [this]() -> std::string {
        engine::GameObject* banner = world.scene().Find("MessageBanner");
        if (!banner || !banner->activeSelf()) return "";
        auto* text = banner->GetComponentInChildren<engine::ui::Text>();
        return text ? text->text : "";
    };
    SaveNotice::Report("cannot write to the preferences database: disk is full");
    TitleScreenView* title = Open();
    world.Step(0.02f);
    EXPECT_NE(bannerText().find("disk is full"), std::string::npos) << bannerText();
    title->Dispose();
    world.Step(0.02f);

    SaveNotice::Clear();
    Open();
    world.Step(0.02f);
    EXPECT_EQ(bannerText(), "");
}

TEST_F(TitleScreenTest, TheHomeRunnerIsTheDaysCharacterFacingTheCameraAndGoesWithTheTitle) {
    Local::Data().stage = 3;
    TitleScreenView* title = Open();
    world.Step(0.02f);
    ASSERT_NE(title->homeView(), nullptr);
    // The handle turns false once the view is destroyed, which the last check relies on; a raw
    // pointer would dangle there.
    engine::Ref<HomeView> home(title->homeView());
    auto* runner = home->GetComponentInChildren<Game::Runner::RunnerView>();
    ASSERT_NE(runner, nullptr);
    EXPECT_EQ(runner->gameObject().parent(), &home->gameObject());
    EXPECT_NEAR(runner->transform().eulerAngles().y, 180.0f, 0.01f);
    EXPECT_FALSE(runner->IsStarted());
    // The same character the stage would pick for this day: odd days show roster entry 1.
    auto* expected = Game::Runner::RunnerView::CreateAt(3, nullptr);
    ASSERT_NE(runner->GetComponent<Character>(), nullptr);
    EXPECT_EQ(runner->GetComponent<Character>()->characterSequenceNumber,
              expected->GetComponent<Character>()->characterSequenceNumber);

    title->Dispose();
    world.Step(0.02f);
    EXPECT_FALSE(home) << "the home scene ends with the title screen";
}

TEST_F(TitleScreenTest, EveryOpeningAddsOneHistoryEntry) {
    auto& history = Tavel::Core::Transitioner::state();
    Open();
    EXPECT_TRUE(history.latestFunc.has_value());
    // The first opening becomes latestFunc and pushes nothing. Each later opening moves the
    // previous entry into transitions, so three openings leave two there.
    EXPECT_EQ(history.transitions.size(), 0u);
    Open();
    Open();
    EXPECT_EQ(history.transitions.size(), 2u);
    EXPECT_EQ(history.latestFunc->tier, -1);
    EXPECT_FALSE(history.latestFunc->persistent);
}

TEST_F(TitleScreenTest, StartHandsTheStoredDayToTheStageAndClosesTheTitle) {
    Local::Data().stage = 4;
    TitleScreenView* title = Open();
    world.Step(0.02f);
    engine::Ref<TitleScreenView> titleRef(title);
    engine::Ref<HomeView> home(title->homeView());
    ASSERT_NE(title->startBtn(), nullptr);
    EXPECT_TRUE(title->startBtn()->gameObject().activeSelf());

    title->startBtn()->Click();
    title->startBtn()->Click();  // a second tap in the same frame opens nothing more
    EXPECT_EQ(world.scene().FindObjectsOfType<Game::Stage::View::StageView>().size(), 1u);
    // The stage exists in the same call that disposes of the title: no frame has neither.
    EXPECT_NE(world.scene().FindObjectOfType<Game::Stage::View::StageView>(), nullptr);
    // The title is marked disposed within the click itself, but its object lasts until the next
    // Step, where both handles become empty.
    EXPECT_TRUE(title->disposed());
    EXPECT_EQ(engine::services::Analytics::progressionEvents().back().progression, "4");
    world.Step(0.02f);
    EXPECT_FALSE(titleRef);
    EXPECT_FALSE(home);
}

TEST_F(TitleScreenTest, ThePreviewShowsDayOneAndNeverTouchesStoredProgress) {
    // Any text will do here, because the test only needs to find the same text again after the
    // preview has run.
    engine::Prefs::Current().Set(std::string(LocalData::typeName), "stored progress");
    Check::Screens::TitleScreen::TitleScreenChecks::Check();
    world.Step(0.02f);
    auto* title = world.scene().FindObjectOfType<TitleScreenView>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->stageText->text, "Day 1");
    EXPECT_FALSE(Local::IsRealMode());
    EXPECT_EQ(engine::Prefs::Current().Get(std::string(LocalData::typeName), ""),
              "stored progress");
}

// Share of pixels that differ clearly between two frames of the same size.
double ChangedShare(const engine::Image& a, const engine::Image& b) {
    std::size_t changed = 0;
    // Walks four bytes per pixel and compares red, green and blue, leaving alpha out. Both images
    // need the same size, since the bounds come from `a` alone.
    for (std::size_t i = 0; i + 3 < a.rgba.size(); i += 4) {
        int most = 0;
        for (std::size_t c = 0; c < 3; ++c)
            most = std::max(most, std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])));
        // The largest channel difference decides: 100 against 141 counts as changed, 100 against
        // 140 does not.
        if (most > 40) ++changed;
    }
    return static_cast<double>(changed) / static_cast<double>(a.rgba.size() / 4);
}

// The frame in which START is pressed draws the stage alone: the title's home room, closed in
// that frame, never shows over it. The next frame of the stage looks the same.
TEST(TitleScreenRender, TheFrameOfTheStartShowsOnlyTheStage) {
    engine::World world;
    engine::Prefs::UseInMemory();
    std::string why;
    auto surface = engine::OffscreenSurface::Create(world, {270, 480}, &why);
    if (!surface) GTEST_SKIP() << "no offscreen GL context: " << why;
    auto* title = dynamic_cast<View::TitleScreenView*>(TitleScreenFactory::Instantiate());
    ASSERT_NE(title, nullptr);
    constexpr float kFrame = 1.0f / 30.0f;
    world.Run(3, kFrame);
    const engine::Image titleFrame = surface->ReadScreen();
    // The click falls between two steps, so the step after it draws the first frame that has the
    // stage.
    title->startBtn()->Click();  // as the pointer's release would, before the next frame
    world.Step(kFrame);
    const engine::Image switchFrame = surface->ReadScreen();
    world.Step(kFrame);
    const engine::Image stageFrame = surface->ReadScreen();
    // This guards the next check: if title and stage looked alike, a title left over in the switch
    // frame could not be noticed.
    EXPECT_GT(ChangedShare(titleFrame, stageFrame), 0.3) << "the stage looks unlike the title";
    EXPECT_LT(ChangedShare(switchFrame, stageFrame), 0.05) << "the title shows in the switch";
}

}  // namespace
}  // namespace Project::Screens::TitleScreen
