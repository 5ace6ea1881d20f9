/*
 * Drives the win screen in a headless engine world, from the gauges through the photo and hearts
 * to the next title. WinUITest builds statistics, opens the screen through its factory and steps
 * frames until the photo button shows; most tests then call InstagramScene directly with a small
 * texture, because no camera rig exists without a stage. The heart tests seed the global random
 * source so that targets or drifts repeat. Expected values follow from the coroutines advancing at
 * most one step per frame. The last test plays a whole day with the real title, stage and camera.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "app/DataManager.h"
#include "app/LocalData.h"
#include "core/screens/Transitioner.h"
#include "core/sound/Audio.h"
#include "core/sound/SoundManager.h"
#include "engine/assets/Assets.h"
#include "engine/audio/AudioClip.h"
#include "engine/loop/World.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Random.h"
#include "engine/render/Texture2D.h"
#include "engine/rx/AddTo.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/runner/RunnerView.h"
#include "game/stage/ControllerView.h"
#include "game/stage/StageView.h"
#include "game/stage/WinScreenOpener.h"
#include "screens/title/TitleScreenFactory.h"
#include "screens/title/TitleScreenView.h"
#include "screens/win/WinUIChecks.h"
#include "screens/win/WinUIFactory.h"
#include "screens/win/RisingHeart.h"
#include "screens/win/WinUIView.h"

namespace Project::Screens::WinUI {
namespace {

using View::WinUIView;

// Each test gets its own world and in-memory preferences, so neither objects nor the stored day
// carry over from one test to the next.
struct WinUITest : testing::Test {
    engine::World world;
    WinUITest() { engine::Prefs::UseInMemory(); }

    // A figure's statistics with the given entries, on an object of its own.
    RunnerStats* Stats(std::vector<std::pair<MuscleGroup, int>> entries) {
        auto* stats = engine::GameObject::Create("Figure")->AddComponent<RunnerStats>();
        for (auto [group, value] : entries) {
            RunnerStats::MuscleData m;
            m.type = group;
            m.value = value;
            stats->muscleDatas.push_back(m);
        }
        return stats;
    }
    WinUIView* Open(RunnerStats* stats) {
        // Going through the factory means the context is already set and the gauge coroutine has
        // run to its first wait when this returns.
        return dynamic_cast<WinUIView*>(WinUIFactory::Instantiate(WinUIContext(stats)));
    }
    static bool Shown(const engine::Component* c) { return c->gameObject().activeSelf(); }
    static float Fill(const RunnerGauge* g) { return g->progressBar->fillAmount; }
    static std::string Level(const RunnerGauge* g) { return g->title->text; }
    // Steps frames until the photo button shows, recording each gauge's distinct fills.
    std::map<MuscleGroup, std::vector<float>> FillAll(WinUIView& win) {
        std::map<MuscleGroup, std::vector<float>> fills;
        // The limit of 600 frames, ten seconds at this step, ends the loop if the button never
        // shows. Callers that depend on the button check it themselves afterwards.
        for (int frame = 0; frame < 600 && !Shown(win.captureBtn); ++frame) {
            for (RunnerGauge* g : win.runnerGauges) {
                if (!Shown(g)) continue;
                auto& seen = fills[g->muscleGroup];
                // Reads before stepping, so the value set while the screen opened is recorded too.
                // Repeats are dropped: a gauge that rests at its final fill through the pause adds
                // that value once.
                if (seen.empty() || seen.back() != Fill(g)) seen.push_back(Fill(g));
            }
            world.Step(1.0f / 60.0f);
        }
        return fills;
    }
};

TEST_F(WinUITest, GaugesFillOneAfterAnotherInDisplayOrderThenThePhotoButtonShows) {
    RunnerStats* stats = Stats({{MuscleGroup::Arm, 100},
                                {MuscleGroup::Chest, 0},
                                {MuscleGroup::Abs, 45},
                                {MuscleGroup::Leg, 12}});
    WinUIView* win = Open(stats);
    ASSERT_EQ(win->runnerGauges.size(), 4u);
    // Copies the order from the template, which the test pins: the screen fills the gauges in this
    // vector's order, whatever the order of the statistics.
    std::vector<MuscleGroup> order;
    for (RunnerGauge* g : win->runnerGauges) order.push_back(g->muscleGroup);
    EXPECT_EQ(order, (std::vector<MuscleGroup>{MuscleGroup::Arm, MuscleGroup::Chest,
                                               MuscleGroup::Abs, MuscleGroup::Leg}));
    EXPECT_FALSE(Shown(win->captureBtn));
    EXPECT_FALSE(Shown(win->contBtn));
    // Already visible without a step, because the coroutine runs up to its first wait while the
    // screen opens.
    EXPECT_TRUE(Shown(win->runnerGauges[0]));
    EXPECT_FALSE(Shown(win->runnerGauges[1])) << "later gauges wait their turn";

    auto fills = FillAll(*win);
    ASSERT_TRUE(Shown(win->captureBtn));
    EXPECT_FALSE(Shown(win->contBtn)) << "continue waits for the photo";
    auto percent = [](const std::vector<float>& v) {
        std::vector<int> out;
        // Adding 0.5 before the cut rounds to the nearest percent, so a fill stored slightly below
        // 0.35 still reads as 35.
        for (float f : v) out.push_back(static_cast<int>(f * 100.0f + 0.5f));
        return out;
    };
    EXPECT_EQ(percent(fills[MuscleGroup::Arm]),
              (std::vector<int>{2, 5, 9, 14, 20, 27, 35, 44, 54, 65, 77, 90, 100}))
        << "13 steps; the first runs as the gauge shows, before any frame";
    EXPECT_EQ(percent(fills[MuscleGroup::Chest]), (std::vector<int>{0}));
    // The ninth increment is 10, which would take 44 to 54; the cap turns that into 45.
    EXPECT_EQ(percent(fills[MuscleGroup::Abs]),
              (std::vector<int>{2, 5, 9, 14, 20, 27, 35, 44, 45}));
    EXPECT_EQ(percent(fills[MuscleGroup::Leg]), (std::vector<int>{2, 5, 9, 12}));
    // Fixes the label at four final values: 100 is "Ripped", 45 is "Skinny", and both 0 and 12 are
    // "Skinny Fat".
    EXPECT_EQ(Level(win->runnerGauges[0]), "Ripped");
    EXPECT_EQ(Level(win->runnerGauges[1]), "Skinny Fat");
    EXPECT_EQ(Level(win->runnerGauges[2]), "Skinny");
    EXPECT_EQ(Level(win->runnerGauges[3]), "Skinny Fat");
}

TEST_F(WinUITest, EachGaugeIsFollowedByAPauseOfGameTime) {
    // With no muscle entries every gauge shows 0 for its pause: four pauses of 0.3 s.
    WinUIView* win = Open(Stats({}));
    int frames = 0;
    while (!Shown(win->captureBtn) && frames < 600) {
        world.Step(0.01f);
        ++frames;
    }
    // Four pauses of 0.3 s make 1.2 s, or 120 steps of 0.01 s. The six frames above that leave
    // room for rounding and for passing from one gauge to the next.
    EXPECT_GE(frames, 120);
    EXPECT_LE(frames, 126);
    for (RunnerGauge* g : win->runnerGauges) EXPECT_EQ(Fill(g), 0.0f);
}

// A seed whose first draw of [0, 100) is `wanted`, so that a test can fix the heart target.
std::uint32_t SeedDrawing(int wanted) {
    // The loop has no end of its own, so `wanted` must lie in 0 to 99. The search uses up the draw
    // it tests, so the caller has to call InitState again with the returned seed.
    for (std::uint32_t seed = 1;; ++seed) {
        engine::Random::InitState(seed);
        if (engine::Random::Range(0, 100) == wanted) return seed;
    }
}

TEST_F(WinUITest, ThePhotoShowsTheFrameAndCountsHeartsExactlyToTheTarget) {
    struct Case {
        int rawPoint;
        int draw;  // the random part of the target
    };
    // The targets are 0, 1, 99, 2000 and 2099: no heart at all, a single step, and both ends of
    // the random part with and without points.
    for (const Case c : {Case{0, 0}, Case{0, 1}, Case{0, 99}, Case{200, 0}, Case{200, 99}}) {
        SCOPED_TRACE("RawPoint " + std::to_string(c.rawPoint) + ", draw " + std::to_string(c.draw));
        // Splits the points over two groups, whose values add up to RawPoint: 100 and 100 for 200.
        RunnerStats* stats =
            Stats({{MuscleGroup::Arm, c.rawPoint / 2}, {MuscleGroup::Leg, c.rawPoint / 2}});
        WinUIView* win = Open(stats);
        FillAll(*win);
        EXPECT_FALSE(Shown(win->contBtn));
        EXPECT_FALSE(win->instagramFrame->activeSelf());
        // Counts the children already there, the template among them, so that later differences
        // give the floating hearts alone.
        const std::size_t heartsBefore = win->heartImg->gameObject().parent()->childCount();
        auto photo = std::make_shared<engine::Texture2D>(4, 4);
        // Seeded after the gauges and right before the photo. The target is drawn in the first
        // step after InstagramScene, and it must be the first draw from this seed.
        engine::Random::InitState(SeedDrawing(c.draw));
        win->InstagramScene(photo);
        EXPECT_TRUE(win->instagramFrame->activeSelf());
        EXPECT_TRUE(Shown(win->contBtn));
        EXPECT_EQ(win->instagramImg->texture, photo);
        // Checked before any step: the flash is still fully white and the count still at its
        // starting 0.
        EXPECT_EQ(win->flash->color.a, 1.0f);
        EXPECT_EQ(win->heartCount->text, "0");

        const int target = 10 * c.rawPoint + c.draw;
        int frames = 0;
        std::size_t mostHearts = 0;
        // At least two frames run even when the text already matches. For a target of 0 it reads
        // "0" from the start, and stopping there would leave heartTarget at -1, since the draw
        // comes one frame later.
        for (; frames < 120 && (frames < 2 || win->heartCount->text != std::to_string(target));
             ++frames) {
            world.Step(1.0f / 60.0f);
            mostHearts = std::max(
                mostHearts, win->heartImg->gameObject().parent()->childCount() - heartsBefore);
        }
        EXPECT_EQ(win->heartTarget(), target);
        EXPECT_EQ(win->heartCount->text, std::to_string(target));
        // A further 1.5 s outlasts the one-second fade of the last heart and of the flash, and
        // would reveal a count that kept climbing.
        for (int i = 0; i < 90; ++i) world.Step(1.0f / 60.0f);
        EXPECT_EQ(win->heartCount->text, std::to_string(target)) << "never more than the target";
        EXPECT_LT(win->flash->color.a, 0.01f);
        EXPECT_EQ(win->heartImg->gameObject().parent()->childCount(), heartsBefore)
            << "each heart removes itself after its fade";
        if (target == 0) {
            EXPECT_EQ(mostHearts, 0u) << "no heart for a target of 0";
        }
        if (c.rawPoint == 200) {
            // After n frames the count is n(n+1)/2. For 2000, 62 frames give 1953 and the 63rd
            // passes it; for 2099, 64 frames give 2080 and the 65th passes it. One more frame is
            // allowed.
            EXPECT_GE(frames, 63);
            EXPECT_LE(frames, 66);
            // At 60 frames per second and one second of life, about 60 hearts are alive at once,
            // however long the count runs.
            EXPECT_GE(mostHearts, 55u) << "one heart per frame, each gone after a second";
            EXPECT_LE(mostHearts, 62u);
        }
        // Closes the screen and steps once, so the next case opens in a scene without it.
        win->Dispose();
        world.Step(0.02f);
    }
}

// The names of the clips playing in one of the sound manager's tables, sorted.
std::vector<std::string> Playing(const Tavel::Core::Sound::AudioTable& table) {
    std::vector<std::string> names;
    // Entries that have stopped, or that have no clip, are left out. The sort lets callers compare
    // against a fixed list without depending on the table's order.
    for (const auto& [id, audio] : table)
        if (audio->IsPlaying() && audio->Clip()) names.push_back(audio->Clip()->name());
    std::sort(names.begin(), names.end());
    return names;
}

// The photo button silences the sound effects (the stage's "win", say), leaves music and
// interface sounds playing, and plays "snap".
TEST_F(WinUITest, TakingThePhotoStopsTheSoundEffectsAndPlaysSnap) {
    using Tavel::Core::Sound::SoundManager;
    WinUIView* win = Open(Stats({{MuscleGroup::Arm, 50}}));
    FillAll(*win);
    // One clip serves as both music and interface sound; the checks tell them apart by the table
    // they play in.
    auto clip = engine::Assets::Load<engine::AudioClip>("Sounds/positive");
    ASSERT_TRUE(clip);
    SoundManager::PlayLocalSound("win");
    SoundManager::PlayMusic(clip, 1.0f, true, false);
    SoundManager::PlayUISound(clip);
    world.Step(1.0f / 60.0f);
    const auto& state = SoundManager::State();
    // Confirms that an effect really is playing, without which the silence checked after the photo
    // would prove nothing.
    ASSERT_EQ(Playing(state.soundsAudio), std::vector<std::string>{"win"});

    // There is no camera rig here, so the call ends after the sounds and the hiding of the button,
    // which is enough for this test.
    win->TakePicture();
    world.Step(1.0f / 60.0f);
    EXPECT_EQ(Playing(state.soundsAudio), std::vector<std::string>{"snap"});
    EXPECT_EQ(Playing(state.musicAudio), std::vector<std::string>{"positive"});
    EXPECT_EQ(Playing(state.UISoundsAudio), std::vector<std::string>{"positive"});
}

// Each heart drifts up and to the right by whole numbers from 30 to 99, over its one second.
TEST_F(WinUITest, HeartsDriftUpAndRightByThirtyToNinetyNine) {
    // 200 points put the target at 2000 or more, which takes at least 63 frames and so makes at
    // least 63 hearts.
    WinUIView* win = Open(Stats({{MuscleGroup::Arm, 100}, {MuscleGroup::Leg, 100}}));
    FillAll(*win);
    engine::GameObject& layer = *win->heartImg->gameObject().parent();
    std::vector<engine::Ref<engine::GameObject>> known;
    // Remembers the template and its siblings, so that a child not listed here can be taken for a
    // floating heart.
    for (std::size_t i = 0; i < layer.childCount(); ++i) known.emplace_back(layer.GetChild(i));
    // Copies begin at the template's own position, so each drift is measured from here.
    const glm::vec3 start = win->heartImg->transform().position();
    struct Heart {
        engine::Ref<engine::GameObject> object;
        glm::vec3 last;
    };
    std::vector<Heart> hearts;
    engine::Random::InitState(7);  // the same draws every run
    win->InstagramScene(std::make_shared<engine::Texture2D>(4, 4));
    // The hearts take up to 65 frames to appear and 60 more to fade, so 200 frames see the last
    // one gone.
    for (int frame = 0; frame < 200; ++frame) {
        // New hearts are collected before the step, with the start as their last position until
        // the loop below reads the real one.
        for (std::size_t i = 0; i < layer.childCount(); ++i) {
            engine::GameObject* child = layer.GetChild(i);
            const bool seen = std::any_of(known.begin(), known.end(),
                                          [&](const auto& k) { return k.get() == child; }) ||
                              std::any_of(hearts.begin(), hearts.end(),
                                          [&](const Heart& h) { return h.object.get() == child; });
            if (!seen) hearts.push_back({engine::Ref<engine::GameObject>(child), start});
        }
        // A destroyed heart is skipped and keeps the last position it was seen at, which the
        // checks below use.
        for (Heart& h : hearts)
            if (h.object) h.last = h.object->transform().position();
        world.Step(1.0f / 60.0f);
    }
    ASSERT_GT(hearts.size(), 30u);
    float lowX = 1e9f, highX = -1e9f, lowY = 1e9f, highY = -1e9f;
    for (const Heart& h : hearts) {
        EXPECT_FALSE(h.object) << "gone after its fade";
        // Seen last in the final frames of its second: most of the drift (85 % or more).
        const glm::vec3 d = h.last - start;
        // The smallest full drift is 30 and at least 85 % of it has been covered, which is 25.5,
        // so 25 is a sound lower limit. The largest is 99, below 100.
        EXPECT_GE(d.x, 25.0f);
        EXPECT_LT(d.x, 100.0f);
        EXPECT_GE(d.y, 25.0f);
        EXPECT_LT(d.y, 100.0f);
        EXPECT_NEAR(d.z, 0.0f, 1e-4f);
        lowX = std::min(lowX, d.x), highX = std::max(highX, d.x);
        lowY = std::min(lowY, d.y), highY = std::max(highY, d.y);
    }
    EXPECT_LT(lowX, 45.0f) << "the drift spreads over the range";
    EXPECT_GT(highX, 80.0f);
    EXPECT_LT(lowY, 45.0f);
    EXPECT_GT(highY, 80.0f);
}

// The hearts read as a stream rising over the photo card, not a heap on one spot: after 0.8 s
// of hearts their pictures spread over at least a third of the card's height, inside the
// card's width; each picture drawn is exactly as opaque as its fading copy; the template shows
// nothing of its own.
TEST_F(WinUITest, HeartsRiseAsAStreamOverTheCardAndFadeWithTheirCopies) {
    using engine::ui::RectOf;
    WinUIView* win = Open(Stats({{MuscleGroup::Arm, 100}, {MuscleGroup::Leg, 100}}));
    FillAll(*win);
    engine::GameObject& layer = *win->heartImg->gameObject().parent();
    // Copies are added behind the existing children, so they start at this index.
    const std::size_t siblings = layer.childCount();
    auto* tmpl = win->heartImg->GetComponent<View::RisingHeart>();
    ASSERT_NE(tmpl, nullptr);
    ASSERT_NE(tmpl->picture, nullptr);
    const float pictureAlpha = tmpl->picture->color.a;
    win->InstagramScene(std::make_shared<engine::Texture2D>(4, 4));
    // Less than the one second a heart lives, so the first hearts are still there, while the
    // card's 0.3 s scale-in is already over.
    for (int frame = 0; frame < 48; ++frame) world.Step(1.0f / 60.0f);  // 0.8 s of hearts

    EXPECT_EQ(RectOf(tmpl->picture->gameObject())->CanvasRect().width, 0.0f)
        << "the template draws nothing";
    const engine::ui::Rect card = RectOf(*win->instagramFrame)->CanvasRect();
    ASSERT_GE(layer.childCount(), siblings + 45) << "one heart per frame";
    float low = 1e9f, high = -1e9f;
    for (std::size_t i = siblings; i < layer.childCount(); ++i) {
        engine::GameObject& copy = *layer.GetChild(i);
        auto* heart = copy.GetComponent<View::RisingHeart>();
        ASSERT_NE(heart, nullptr) << copy.name;
        const engine::ui::Rect r = RectOf(heart->picture->gameObject())->CanvasRect();
        // A copy made this frame is placed from its next frame on; until then it has no size.
        if (r.width == 0.0f) continue;
        const auto* own = copy.GetComponent<engine::ui::Image>();
        // Both alphas must come from the same frame: RisingHeart sets the picture's alpha in
        // LateUpdate from what the fade has left on the copy.
        EXPECT_NEAR(heart->picture->color.a, own->color.a * pictureAlpha, 1e-5f);
        EXPECT_TRUE(card.Contains(r.center()))
            << copy.name << " at " << r.center().x << ", " << r.center().y;
        low = std::min(low, r.center().y), high = std::max(high, r.center().y);
    }
    // Measures between the centres of the lowest and highest pictures. On a card 900 high they
    // would have to lie at least 300 apart.
    EXPECT_GE(high - low, card.height / 3)
        << "from " << low << " to " << high << " of a card " << card.y << " to " << card.yMax();
}

TEST_F(WinUITest, ContinueOpensTheNextDaysTitleAndTakesTheStageWithIt) {
    DataManager<LocalData>::Data().stage = 5;
    WinUIView* win = Open(Stats({{MuscleGroup::Arm, 30}}));
    engine::Ref<WinUIView> winRef(win);
    // The stage ties itself to the screen like this.
    auto* stage = engine::GameObject::Create("Stage");
    engine::Ref<engine::GameObject> stageRef(stage);
    win->OnDispose().Subscribe([stageRef] {
        if (stageRef) engine::Destroy(stageRef.get());
    });
    FillAll(*win);
    // Called directly because it starts the routine that shows the continue button, and Click
    // ignores a hidden one.
    win->InstagramScene(std::make_shared<engine::Texture2D>(2, 2));
    DataManager<LocalData>::Data().stage = 6;  // the stage advances the day at the goal
    win->contBtn->Click();
    win->contBtn->Click();  // a second tap in the same frame opens nothing more
    // The first tap has marked the screen disposed, so the second returns before it opens another
    // title.
    EXPECT_EQ(world.scene().FindObjectsOfType<TitleScreen::View::TitleScreenView>().size(), 1u);
    world.Step(0.02f);
    EXPECT_FALSE(winRef);
    EXPECT_FALSE(stageRef);
    auto* title = world.scene().FindObjectOfType<TitleScreen::View::TitleScreenView>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->stageText->text, "Day 6");
}

TEST_F(WinUITest, SetContinueActionReplacesTheWayBack) {
    WinUIView* win = Open(Stats({}));
    int calls = 0;
    win->SetContinueAction([&calls] { ++calls; });
    EXPECT_FALSE(Shown(win->contBtn));
    win->contBtn->Click();  // Click ignores a hidden button; show it as the photo would
    win->contBtn->gameObject().SetActive(true);
    win->contBtn->Click();
    // Exactly one call shows two things: the tap on the hidden button did not count, and the tap
    // on the visible one did.
    EXPECT_EQ(calls, 1);
    // Awake's listener would have disposed of the screen, so this shows that it was replaced and
    // not merely joined.
    EXPECT_FALSE(win->disposed());
    // An empty function must be accepted: the tap then does nothing, and no title opens either.
    win->SetContinueAction({});
    win->contBtn->gameObject().SetActive(true);
    win->contBtn->Click();
    EXPECT_EQ(world.scene().FindObjectOfType<TitleScreen::View::TitleScreenView>(), nullptr);
}

TEST_F(WinUITest, TheStageOpensThisScreenAndEveryOpeningIsInTheHistory) {
    // What the stage calls while it is built copies the screen, unseen, for the goal to open.
    auto prepare = Game::Stage::GetWinScreenPreparer();
    ASSERT_NE(prepare, nullptr);
    prepare();
    // The plain search passes over inactive objects, while the one with `true` finds them.
    // Together they show that the copy exists but is not yet on show.
    EXPECT_EQ(world.scene().FindObjectOfType<WinUIView>(), nullptr);
    WinUIView* prepared = world.scene().FindObjectOfType<WinUIView>(true);
    ASSERT_NE(prepared, nullptr);
    auto opener = Game::Stage::GetWinScreenOpener();
    ASSERT_NE(opener, nullptr);
    RunnerStats* stats = Stats({{MuscleGroup::Abs, 50}});
    auto* screen = dynamic_cast<WinUIView*>(opener(stats));
    // The opener must hand back the very copy made in advance; a second one would mean the work
    // was done again at the goal.
    ASSERT_EQ(screen, prepared);
    EXPECT_EQ(screen->stats.get(), stats);
    EXPECT_FALSE(Shown(screen->captureBtn));  // woken as a fresh copy
    auto& history = Tavel::Core::Transitioner::state();
    ASSERT_TRUE(history.latestFunc.has_value());
    EXPECT_EQ(history.latestFunc->tier, -1);
    EXPECT_FALSE(history.latestFunc->persistent);
    // The recorded function opens the screen again with the same figure.
    auto* again = dynamic_cast<WinUIView*>(history.latestFunc->func());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->stats.get(), stats);
}

TEST_F(WinUITest, ThePreviewFillsEmptyGaugesAndNeverTouchesStoredProgress) {
    engine::Prefs::Current().Set(std::string(LocalData::typeName), "stored progress");
    Check::Screens::WinUI::WinUIChecks::Check();
    auto* win = world.scene().FindObjectOfType<WinUIView>();
    ASSERT_NE(win, nullptr);
    FillAll(*win);
    EXPECT_TRUE(Shown(win->captureBtn));
    for (RunnerGauge* g : win->runnerGauges) EXPECT_EQ(Level(g), "Skinny Fat");
    win->captureBtn->Click();  // no camera rig here: nothing happens, nothing breaks
    world.Step(0.02f);
    EXPECT_FALSE(Shown(win->contBtn));
    EXPECT_FALSE(DataManager<LocalData>::IsRealMode());
    EXPECT_EQ(engine::Prefs::Current().Get(std::string(LocalData::typeName)), "stored progress");
    engine::GameObject* holder = world.scene().Find("PreviewStats");
    // The preview hangs this object under the view, which is why disposing of the screen below
    // destroys it too.
    ASSERT_NE(holder, nullptr);
    engine::Ref<engine::GameObject> holderRef(holder);
    win->Dispose();
    world.Step(0.02f);
    EXPECT_FALSE(holderRef) << "the preview's figure goes with the screen";
}

TEST_F(WinUITest, AWholeDayGoesFromTheTitleThroughTheStageAndThePhotoToTheNextDaysTitle) {
    using Game::Stage::View::StageView;
    TitleScreen::TitleScreenFactory::Instantiate();
    auto* title = world.scene().FindObjectOfType<TitleScreen::View::TitleScreenView>();
    ASSERT_NE(title, nullptr);
    title->startBtn()->Click();
    auto* stage = world.scene().FindObjectOfType<StageView>();
    ASSERT_NE(stage, nullptr);
    engine::Ref<StageView> stageRef(stage);
    engine::Ref<Game::Runner::RunnerView> runner(stage->runner.get());
    ASSERT_TRUE(runner);

    stage->controllerView->Drag.OnNext(20.0f);  // the first drag starts the run
    WinUIView* win = nullptr;
    // Allows 100 seconds of play at 60 frames per second, so a runner that never arrives fails the
    // test and does not hang it.
    for (int frame = 0; frame < 6000 && !win; ++frame) {
        world.Step(1.0f / 60.0f);
        // Sees active objects only, so a copy prepared while the stage was built is not mistaken
        // for the opened screen.
        win = world.scene().FindObjectOfType<WinUIView>();
    }
    ASSERT_NE(win, nullptr) << "the runner reaches the goal and the win screen opens";
    EXPECT_EQ(win->stats.get(), &runner->Stats());
    EXPECT_EQ(DataManager<LocalData>::Data().stage, 2) << "the day advances at the goal";

    FillAll(*win);
    ASSERT_TRUE(Shown(win->captureBtn));
    win->captureBtn->Click();
    // The photo arrives through a callback from the rig, so up to a second of frames is allowed
    // for it.
    for (int frame = 0; frame < 60 && !Shown(win->contBtn); ++frame) world.Step(1.0f / 60.0f);
    ASSERT_TRUE(Shown(win->contBtn)) << "the camera rig delivers the photo";
    ASSERT_NE(win->instagramImg->texture, nullptr);
    EXPECT_FALSE(win->nameText->text.empty());

    // Taken before the tap, since the raw pointer must not be used once the step has destroyed the
    // screen.
    engine::Ref<WinUIView> winRef(win);
    win->contBtn->Click();
    world.Step(1.0f / 60.0f);
    EXPECT_FALSE(winRef);
    EXPECT_FALSE(stageRef) << "the stage goes with the win screen";
    EXPECT_FALSE(runner);
    // Looks the title up again, because the pointer from the start of the day belongs to a title
    // that was closed when the stage opened.
    title = world.scene().FindObjectOfType<TitleScreen::View::TitleScreenView>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->stageText->text, "Day 2");
}

}  // namespace
}  // namespace Project::Screens::WinUI
