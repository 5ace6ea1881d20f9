#include "game/stage/StageView.h"

#include <cmath>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include <glm/trigonometric.hpp>
#include <gtest/gtest.h>

#include "app/DataManager.h"
#include "app/EncryptUtils.h"
#include "app/LocalData.h"
#include "app/SaveNotice.h"
#include "core/screens/Transitioner.h"
#include "core/sound/SoundManager.h"
#include "engine/audio/AudioClip.h"
#include "engine/assets/Assets.h"
#include "engine/loop/World.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/AllocationCounter.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Random.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/services/Analytics.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UiSystem.h"
#include "engine/input/PointerInput.h"
#include "game/course/CarpetView.h"
#include "game/course/CourseLength.h"
#include "game/course/CourseView.h"
#include "game/runner/CharacterMaster.h"
#include "game/runner/FollowerView.h"
#include "game/runner/RunnerGauge.h"
#include "game/runner/RunnerStats.h"
#include "game/runner/RunnerView.h"
#include "game/stage/CameraView.h"
#include "game/stage/ControllerView.h"
#include "game/stage/StageChecks.h"
#include "game/stage/StageFactory.h"
#include "game/stage/WinScreenOpener.h"
#include "game/stage/effects/EffectManager.h"
#include "game/stage/gates/ObstacleGeneratorView.h"

namespace {

using engine::services::Analytics;
using Project::DataManager;
using Project::LocalData;
using Project::Game::CameraView;
using Project::Game::Stage::StageContext;
using Project::Game::Stage::StageFactory;
using Project::Game::Stage::View::StageView;

constexpr float kDt = 0.1f;
const std::filesystem::path kTestData =
    std::filesystem::path(FLEXRUN_SOURCE_ASSETS_DIR) / ".." / "game" / "stage" / "testdata";

// A stand-in for the win screen: a view on its own object that records what the stage had done
// when it was opened.
class TestWinView final : public Tavel::Core::AbstractView {};

struct Opened {
    int count = 0;
    int prepared = 0;  // calls of the win screen's preparer
    RunnerStats* stats = nullptr;
    std::int32_t storedStage = 0;  // the local record's stage when the screen opened
    bool cameraCopiesRotation = true;
    bool gaugeHidden = false;  // the runner had begun its win (gauge away, dancing)
    int completeEvents = 0;
    engine::Ref<TestWinView> view;
};
Opened* opened = nullptr;

Tavel::Core::IModel* OpenTestWinScreen(RunnerStats* stats) {
    ++opened->count;
    opened->stats = stats;
    opened->storedStage = DataManager<LocalData>::Data().stage;
    opened->cameraCopiesRotation = CameraView::Instance()->isCopyRotation;
    const auto* runner = stats->GetComponent<Project::Game::Runner::RunnerView>();
    opened->gaugeHidden =
        runner && runner->runnerGauge && !runner->runnerGauge->gameObject().activeSelf();
    opened->completeEvents = Analytics::Count("Progression:Complete:1");
    auto* view = engine::GameObject::Create("WinUIView")->AddComponent<TestWinView>();
    opened->view = view;
    return view;
}

// One World with the test's confetti template and an effect manager, and the win screen
// stand-in installed for the test's duration.
class StageViewTest : public ::testing::Test {
protected:
    StageViewTest() {
        engine::Assets::SetRoots({kTestData, FLEXRUN_BUILD_ASSETS_DIR, FLEXRUN_SOURCE_ASSETS_DIR});
        world.Step(kDt);
        auto* effects = engine::GameObject::Create("EffectManager")->AddComponent<EffectManager>();
        // One test particle template stands in for every effect.
        auto particle = engine::Assets::Load<engine::ParticleSystem>("Prefabs/Test/Confetti");
        effects->coinEffect = effects->confettiEffect = particle;
        effects->dirtyCloud = effects->puffCloud = particle;
        opened = &record;
        Project::Game::Stage::SetWinScreenOpener(&OpenTestWinScreen);
        Project::Game::Stage::SetWinScreenPreparer([] { ++opened->prepared; });
    }
    ~StageViewTest() override {
        Project::Game::Stage::SetWinScreenOpener(previousOpener);
        Project::Game::Stage::SetWinScreenPreparer(previousPreparer);
        opened = nullptr;
    }

    StageView* Build(int stage) {
        return static_cast<StageView*>(StageFactory::Instantiate(StageContext(stage)));
    }
    // Runs frames until the runner has reached the goal (or a frame budget runs out).
    void RunToGoal(StageView& stage, int budget = 2000) {
        for (int i = 0; i < budget && !stage.runner->ReachGoal.Value(); ++i) world.Step(kDt);
        ASSERT_TRUE(stage.runner->ReachGoal.Value());
    }

    const Project::Game::Stage::WinScreenOpener previousOpener =
        Project::Game::Stage::GetWinScreenOpener();
    const Project::Game::Stage::WinScreenPreparer previousPreparer =
        Project::Game::Stage::GetWinScreenPreparer();
    engine::World world;
    Opened record;
};

TEST(StageCourseLength, FiveMoreSegmentsPerStageWithinFiftyToOneThirty) {
    const struct {
        std::int32_t stage;
        int length;
    } cases[] = {{1, 50},   {2, 50},    {3, 55}, {4, 60},  {17, 125},       {18, 130},
                 {19, 130}, {500, 130}, {0, 50}, {-7, 50}, {INT32_MAX, 130}};
    for (const auto& c : cases) EXPECT_EQ(StageCourseLength(c.stage), c.length) << c.stage;
}

TEST_F(StageViewTest, BuildsTheStageAndWaitsForTheFirstDrag) {
    DataManager<LocalData>::Data().stage = 1;
    StageView* stage = Build(4);
    ASSERT_TRUE(stage->cameraView);
    ASSERT_TRUE(stage->courseView);
    ASSERT_TRUE(stage->runner);
    ASSERT_TRUE(stage->controllerView);
    ASSERT_TRUE(stage->obstacleGeneratorView);
    ASSERT_TRUE(stage->carpet);

    // The course comes from the context's stage; the character from the stored stage.
    EXPECT_EQ(stage->courseView->courseData->count(), 60);
    EXPECT_EQ(stage->runner->gameObject().name, CharacterMaster::GetRunner(1)->gameObject().name);
    // (The context's stage would have picked the other entry.)
    EXPECT_NE(CharacterMaster::GetRunner(1)->gameObject().name,
              CharacterMaster::GetRunner(0)->gameObject().name);
    EXPECT_EQ(stage->runner->courseData, stage->courseView->courseData);
    EXPECT_EQ(stage->runner->gameObject().parent(), &stage->gameObject());
    EXPECT_EQ(stage->obstacleGeneratorView->gameObject().parent(),
              &stage->courseView->gameObject());
    EXPECT_EQ(CameraView::Instance(), stage->cameraView.get());
    EXPECT_EQ(stage->cameraView->playerTransform.get(), &stage->runner->gameObject());
    EXPECT_TRUE(stage->cameraView->isCopyRotation);

    // The carpet lies 2 units beyond the goal along its direction, 0.01 up.
    const glm::vec3 goal = stage->courseView->lastPosition;
    const float yaw = glm::radians(stage->courseView->lastDirection.y);
    const glm::vec3 carpetAt = stage->carpet->transform().position();
    EXPECT_NEAR(carpetAt.x, goal.x + 2.0f * std::sin(yaw), 1e-3f);
    EXPECT_NEAR(carpetAt.y, goal.y + 0.01f, 1e-4f);
    EXPECT_NEAR(carpetAt.z, goal.z + 2.0f * std::cos(yaw), 1e-3f);

    // Started with the stored stage; the false delivered on subscribing did nothing.
    EXPECT_EQ(Analytics::Count("Progression:Start:1"), 1);
    EXPECT_EQ(Analytics::Count("Progression:Complete:1"), 0);

    // Recorded in the history as a fresh call with the same context.
    const auto& current = Tavel::Core::Transitioner::state().latestFunc;
    ASSERT_TRUE(current.has_value());
    EXPECT_EQ(current->tier, -1);
    EXPECT_FALSE(current->persistent);

    // However long it waits, the runner stays put until a drag.
    const glm::vec3 start = stage->runner->transform().position();
    world.Run(100, kDt);
    EXPECT_FALSE(stage->runner->IsStarted());
    EXPECT_EQ(stage->runner->Progress(), 0.0f);
    EXPECT_EQ(stage->runner->transform().position(), start);
}

TEST_F(StageViewTest, DragsStartTheRunAndSteerWithinMaxLane) {
    StageView* stage = Build(1);
    auto& runner = *stage->runner;
    const struct {
        float pixels;
        float lane;
    } drags[] = {
        {400, 3.0f}, {-400, -0.6f}, {-1000, -3.0f}, {111.5f, -3.0f + 1.0035f}, {0, -1.9965f}};
    runner.lane = 0.0f;
    for (const auto& d : drags) {
        stage->controllerView->Drag.OnNext(d.pixels);
        EXPECT_TRUE(runner.IsStarted());
        EXPECT_NEAR(runner.lane, d.lane, 1e-4f) << d.pixels;
    }
    world.Run(5, kDt);
    EXPECT_GT(runner.Progress(), 0.0f);
}

TEST_F(StageViewTest, TheRunAllocatesNothingButInGatePassesAndHits) {
    // A gate pass or a hit may start effects and sounds; every other frame of the run, its first
    // ones included (the physics step's lists, the blend-shape weights, the animator's first
    // transition, the main camera's slot, an obstacle's knock-down), runs on memory made before.
    // What the game has before a stage: a screen, and tweens that ran together (the title's
    // pop-in).
    engine::ui::SetScreenSize(540, 960);
    for (int i = 0; i < 8; ++i)
        engine::Tweens::MoveY(engine::GameObject::Create("Pop-in")->transform(), 1.0f, 0.1f);
    world.Run(10, 0.1f);
    StageView* stage = Build(18);
    auto& runner = *stage->runner;
    constexpr float kFrame = 1.0f / 60.0f;
    world.Step(kFrame);  // the stage's first frame, as the game's title hands over
    stage->controllerView->Drag.OnNext(0.0f);
    float recover = runner.RecoverTime(), speed = runner.CurSpeed();
    int checked = 0;
    for (int frame = 0; frame < 60 * 60; ++frame) {
        const std::uint64_t before = engine::AllocationCount();
        world.Step(kFrame);
        const std::uint64_t made = engine::AllocationCount() - before;
        if (runner.ReachGoal.Value()) break;
        const bool passOrHit =
            runner.RecoverTime() > recover + 1e-4f || runner.CurSpeed() < speed - 0.5f;
        recover = runner.RecoverTime();
        speed = runner.CurSpeed();
        if (passOrHit) continue;
        ++checked;
        EXPECT_EQ(made, 0u) << "frame " << frame << " of the run";
    }
    EXPECT_TRUE(runner.ReachGoal.Value());
    EXPECT_GT(checked, 600);
}

TEST_F(StageViewTest, TheGoalSequenceRunsInOrderAndSavesTheNextStageOnce) {
    DataManager<LocalData>::Data().stage = 1;
    int saves = 0;
    DataManager<LocalData>::DataUpdated().Subscribe([&] { ++saves; });
    StageView* stage = Build(1);
    // The win screen's template is read while the stage is built, not at the goal.
    EXPECT_EQ(record.prepared, 1);
    auto& runner = *stage->runner;
    stage->controllerView->Drag.OnNext(0.0f);
    RunToGoal(*stage);

    // At the goal: the complete event with the stage not yet advanced, and the "win" sound.
    EXPECT_EQ(Analytics::Count("Progression:Complete:1"), 1);
    bool winSound = false;
    for (const auto& [id, audio] : Tavel::Core::Sound::SoundManager::State().soundsAudio)
        winSound = winSound || (audio->Clip() && audio->Clip()->name() == "win");
    EXPECT_TRUE(winSound);
    EXPECT_EQ(record.count, 0);

    // One second of walking onto the carpet, to the spot of the runner's score.
    const glm::vec3 target = stage->carpet->GetPosition(runner.Stats().GetProgress());
    world.Run(8, kDt);
    EXPECT_EQ(record.count, 0);
    world.Run(3, kDt);
    ASSERT_EQ(record.count, 1);
    const glm::vec3 at = runner.transform().position();
    EXPECT_NEAR(at.x, target.x, 1e-3f);
    EXPECT_NEAR(at.z, target.z, 1e-3f);

    // The win screen opened for the runner's stats, after the camera let go of the rotation
    // and before the stage number advanced.
    EXPECT_EQ(record.stats, &runner.Stats());
    EXPECT_FALSE(record.cameraCopiesRotation);
    EXPECT_TRUE(record.gaugeHidden);
    EXPECT_EQ(record.storedStage, 1);
    EXPECT_EQ(record.completeEvents, 1);
    EXPECT_EQ(DataManager<LocalData>::Data().stage, 2);
    EXPECT_EQ(saves, 1);

    // Confetti under the stage at the runner; the runner turns round; the camera zooms in.
    bool confetti = false;
    for (std::size_t i = 0; i < stage->gameObject().childCount(); ++i)
        confetti =
            confetti || stage->gameObject().GetChild(i)->GetComponent<engine::ParticleSystem>();
    EXPECT_TRUE(confetti);
    world.Run(12, kDt);
    EXPECT_NEAR(runner.transform().eulerAngles().y, 180.0f, 0.5f);
    CameraView& camera = *stage->cameraView;
    const glm::vec3 camAt = camera.cam->transform().localPosition();
    EXPECT_NEAR(camAt.y, camera.zoomCamTrans.pos.y, 1e-3f);
    EXPECT_NEAR(camAt.z, camera.zoomCamTrans.pos.z, 1e-3f);

    // Saved once per stage, however long the stage goes on.
    world.Run(30, kDt);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(record.count, 1);
}

// A save that fails after a win: the win goes on (win screen, disposal with it), the held
// record has the next day for the title, the stored one is untouched, the player is told why,
// and the next win's save stores the progress and ends the notice.
// Steering as a player does it: pointer events from the window, routed by the UI's event
// system to the controller's panel. The first drag starts the run; each pixel sideways moves
// the lane by 0.009, within the road; vertical movement steers nothing.
TEST_F(StageViewTest, PointerDragsThroughTheInputModuleStartAndSteerTheRunner) {
    engine::ui::SetScreenSize(1080, 1920);
    StageView* stage = Build(1);
    world.Step(kDt);
    auto& runner = *stage->runner;
    auto drag = [&](glm::vec2 from, glm::vec2 step, int steps) {
        auto& input = engine::PointerInput::Current();
        input.Push({engine::PointerEventType::Down, 0, from});
        world.Step(kDt);
        for (int i = 1; i <= steps; ++i) {
            input.Push({engine::PointerEventType::Move, 0, from + step * static_cast<float>(i)});
            world.Step(kDt);
        }
        input.Push({engine::PointerEventType::Up, 0, from + step * static_cast<float>(steps)});
        world.Step(kDt);
    };
    ASSERT_FALSE(runner.IsStarted());
    drag({540, 900}, {25, 0}, 4);
    EXPECT_TRUE(runner.IsStarted());
    EXPECT_NEAR(runner.lane, 100 * 0.009f, 1e-4f);

    drag({540, 900}, {0, 40}, 5);
    EXPECT_NEAR(runner.lane, 100 * 0.009f, 1e-4f) << "vertical movement steers nothing";

    drag({900, 900}, {-100, 0}, 8);
    EXPECT_NEAR(runner.lane, -static_cast<float>(stage->maxLane), 1e-4f) << "held on the road";
}

TEST_F(StageViewTest, AFailedSaveAfterAWinKeepsTheNextDayAndIsTriedAgainAtTheNextWin) {
    using Store = DataManager<LocalData>;
    Store::StartRealMode();
    Store::Data().stage = 3;
    Store::Save();
    engine::Prefs& prefs = engine::Prefs::Current();
    const std::string stored = prefs.Get("Project.LocalData");
    prefs.InjectWriteFaultForTesting("database or disk is full");

    StageView* stage = Build(3);
    const engine::Ref<StageView> stageRef(stage);
    stage->controllerView->Drag.OnNext(0.0f);
    RunToGoal(*stage);
    world.Run(11, kDt);
    ASSERT_EQ(record.count, 1) << "the win screen opens as usual";
    EXPECT_EQ(Store::Data().stage, 4);
    EXPECT_EQ(prefs.Get("Project.LocalData"), stored);
    ASSERT_TRUE(Project::SaveNotice::Message());
    EXPECT_NE(Project::SaveNotice::Message()->find("disk is full"), std::string::npos);
    record.view->Dispose();
    world.Run(2, kDt);
    EXPECT_FALSE(stageRef) << "the stage goes with its win screen";

    prefs.InjectWriteFaultForTesting("");
    StageView* next = Build(4);
    next->controllerView->Drag.OnNext(0.0f);
    RunToGoal(*next);
    world.Run(11, kDt);
    EXPECT_EQ(Store::Data().stage, 5);
    EXPECT_EQ(prefs.Get("Project.LocalData"),
              Project::EncryptUtils::Encrypt(R"({"stage":5,"currentChar":0,"unlockedChar":[0]})"));
    EXPECT_FALSE(Project::SaveNotice::Message());
}

TEST_F(StageViewTest, TheLastDayThereIsStaysTheLastDay) {
    DataManager<LocalData>::Data().stage = INT32_MAX;
    StageView* stage = Build(INT32_MAX);
    stage->controllerView->Drag.OnNext(0.0f);
    RunToGoal(*stage);
    world.Run(11, kDt);
    EXPECT_EQ(DataManager<LocalData>::Data().stage, INT32_MAX);
}

TEST_F(StageViewTest, ClosingTheWinScreenRemovesTheWholeStage) {
    StageView* stage = Build(1);
    const engine::Ref<StageView> stageRef(stage);
    const engine::Ref<CameraView> camera = stage->cameraView;
    const auto controller = stage->controllerView;
    const auto carpet = stage->carpet;
    stage->controllerView->Drag.OnNext(0.0f);
    RunToGoal(*stage);
    world.Run(11, kDt);
    ASSERT_TRUE(record.view);
    engine::Ref<engine::GameObject> confetti;
    for (std::size_t i = 0; i < stage->gameObject().childCount(); ++i)
        if (stage->gameObject().GetChild(i)->GetComponent<engine::ParticleSystem>())
            confetti = stage->gameObject().GetChild(i);
    ASSERT_TRUE(confetti);

    record.view->Dispose();
    world.Run(2, kDt);
    EXPECT_FALSE(stageRef);
    EXPECT_FALSE(camera);
    EXPECT_FALSE(controller);
    EXPECT_FALSE(carpet);
    EXPECT_FALSE(confetti);
    EXPECT_EQ(CameraView::Instance(), nullptr);
}

TEST_F(StageViewTest, DisposingTheStageClosesItsWinScreen) {
    StageView* stage = Build(1);
    stage->controllerView->Drag.OnNext(0.0f);
    RunToGoal(*stage);
    world.Run(11, kDt);
    ASSERT_TRUE(record.view);
    stage->Dispose();
    world.Run(2, kDt);
    EXPECT_FALSE(record.view);
}

TEST_F(StageViewTest, WithoutAWinScreenTheStageStillAdvances) {
    Project::Game::Stage::SetWinScreenOpener(nullptr);
    DataManager<LocalData>::Data().stage = 4;
    StageView* stage = Build(4);
    stage->controllerView->Drag.OnNext(0.0f);
    RunToGoal(*stage);
    world.Run(11, kDt);
    EXPECT_EQ(DataManager<LocalData>::Data().stage, 5);
    EXPECT_EQ(Analytics::Count("Progression:Complete:4"), 1);
}

TEST_F(StageViewTest, RestartAndThePreviewOpenStagesOfTheStoredNumber) {
    // The preview opens stage 1 with the stores untouched (not in real mode).
    Check::Game::Stage::StageChecks::Check();
    world.Step(kDt);
    ASSERT_NE(CameraView::Instance(), nullptr);
    EXPECT_FALSE(DataManager<LocalData>::IsRealMode());
    EXPECT_EQ(Analytics::Count("Progression:Start:1"), 1);

    DataManager<LocalData>::Data().stage = 3;
    StageView* stage = Build(1);
    const engine::Ref<StageView> old(stage);
    stage->Restart();
    world.Step(kDt);
    EXPECT_FALSE(old);
    auto* fresh = CameraView::Instance();
    ASSERT_NE(fresh, nullptr);
    auto* course = fresh->playerTransform->GetComponentInParent<StageView>()->courseView.get();
    EXPECT_EQ(course->courseData->count(), 55);
}

TEST_F(StageViewTest, CheckFollowerLaysOutRowsOfFiveBehindTheRunner) {
    StageView* stage = Build(1);
    stage->CheckFollower(0);
    EXPECT_TRUE(stage->followers.empty());

    stage->CheckFollower(7);
    ASSERT_EQ(stage->followers.size(), 7u);
    const float xs[] = {-1.5f, -0.75f, 0, 0.75f, 1.5f, -0.375f, 0.375f};
    const float zs[] = {-0.25f, 0, -0.25f, 0, -0.25f, -0.5f, -0.75f};
    for (int i = 0; i < 7; ++i) {
        EXPECT_FLOAT_EQ(stage->followers[i]->offsetX, xs[i]) << i;
        EXPECT_FLOAT_EQ(stage->followers[i]->offsetZ, zs[i]) << i;
        EXPECT_TRUE(stage->followers[i]->IsStarted());
        EXPECT_EQ(stage->followers[i]->runner, stage->runner);
    }

    // Fewer: the surplus is deactivated (not destroyed) and the rest re-centred.
    const engine::Ref<FollowerView> dropped = stage->followers[6];
    stage->CheckFollower(3);
    ASSERT_EQ(stage->followers.size(), 3u);
    ASSERT_TRUE(dropped);
    EXPECT_FALSE(dropped->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(stage->followers[0]->offsetX, -0.75f);
    EXPECT_FLOAT_EQ(stage->followers[1]->offsetX, 0.0f);
    EXPECT_FLOAT_EQ(stage->followers[2]->offsetX, 0.75f);

    // All of them, the dropped ones too, end with the stage.
    const engine::Ref<FollowerView> kept = stage->followers[0];
    stage->Dispose();
    world.Step(kDt);
    EXPECT_FALSE(dropped);
    EXPECT_FALSE(kept);
}

}  // namespace

namespace {

TEST_F(StageViewTest, TheChaseCameraShowsTheRunnerLowAndTheRoadAhead) {
    StageView* stage = Build(1);
    world.Run(10, kDt);
    const engine::Camera& cam = *stage->cameraView->cam;
    const glm::vec2 size = cam.pixelSize();
    EXPECT_LT(size.x, size.y);  // portrait
    const auto& course = *stage->courseView->courseData;
    const glm::vec3 feet = stage->runner->transform().position();
    const auto onScreen = [&](glm::vec3 world) {
        const glm::vec3 p = cam.WorldToScreenPoint(world);
        EXPECT_GT(p.z, 0.0f);
        return glm::vec2(p.x / size.x, p.y / size.y);
    };
    // The runner stands in the middle of the lower half, feet and head in the picture.
    const glm::vec2 runnerFeet = onScreen(feet);
    const glm::vec2 runnerHead = onScreen(feet + glm::vec3(0, 1.8f, 0));
    EXPECT_NEAR(runnerFeet.x, 0.5f, 0.1f);
    EXPECT_GT(runnerFeet.y, 0.1f);
    EXPECT_LT(runnerHead.y, 0.5f);
    // Both edges of the road a few points ahead of the runner are in the picture.
    for (float lane : {-3.0f, 3.0f}) {
        const glm::vec2 edge = onScreen(course.GetPointAt(4.0f, lane).position());
        EXPECT_GT(edge.x, 0.0f) << lane;
        EXPECT_LT(edge.x, 1.0f) << lane;
    }
    // The road ahead rises towards the top of the picture.
    const glm::vec2 ahead = onScreen(course.GetPointAt(15.0f, 0.0f).position());
    EXPECT_GT(ahead.y, runnerHead.y);
    EXPECT_LT(ahead.y, 1.0f);
}

}  // namespace

namespace {

// The same stage with the same drags and the same random seed plays out the same way.
TEST(StageViewDeterminism, SameSeedAndDragsGiveTheSameRun) {
    const auto play = [] {
        engine::World world;
        engine::Random::InitState(5);
        world.Step(kDt);
        auto* stage = static_cast<StageView*>(StageFactory::Instantiate(StageContext(2)));
        const float drags[] = {120, -300, 80, 0, 250, -90};
        for (int frame = 0; frame < 240; ++frame) {
            if (frame % 40 == 0) stage->controllerView->Drag.OnNext(drags[frame / 40]);
            world.Step(1.0f / 30.0f);
        }
        return std::tuple(stage->runner->transform().position(), stage->runner->Progress(),
                          stage->runner->Stats().RawPoint());
    };
    EXPECT_EQ(play(), play());
}

}  // namespace
