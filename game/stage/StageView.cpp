/*
 * Runs one stage from the first drag to the win. Drag events reach ChangeLane, which starts the
 * run and sets the runner's lane; the runner's ReachGoal leads to Result, and the end of the walk
 * it starts leads to OnCarpetReached. SetContext has to run first, since it makes the views and
 * subscriptions the rest relies on. The stored stage number is shared state: it is read for the
 * runner and the analytics events, raised once the win screen has opened, and read again by
 * Restart.
 */
#include "game/stage/StageView.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "app/DataManager.h"
#include "app/LocalData.h"
#include "app/SaveNotice.h"
#include "core/model-view/CoreExtentions.h"
#include "core/sound/SoundManager.h"
#include "engine/assets/Assets.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/Log.h"
#include "engine/rx/AddTo.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/services/Analytics.h"
#include "engine/tween/Tweens.h"
#include "game/course/CarpetView.h"
#include "game/course/CourseLength.h"
#include "game/course/CourseView.h"
#include "game/course/GoalCarpet.h"
#include "game/runner/FollowerView.h"
#include "game/runner/RunnerStats.h"
#include "game/runner/RunnerView.h"
#include "game/stage/CameraView.h"
#include "game/stage/ControllerView.h"
#include "game/stage/StageFactory.h"
#include "game/stage/WinScreenOpener.h"
#include "game/stage/effects/EffectManager.h"
#include "game/stage/gates/ObstacleGeneratorView.h"

namespace Project::Game::Stage::View {
namespace {

// Of the fields, maxLane alone is read from the template; the view references stay empty until
// SetContext builds the parts.
const engine::ComponentRegistrar<StageView> registrar("StageView",
                                                      [](StageView& c, engine::FieldReader& r) {
                                                          r.Read("maxLane", c.maxLane);
                                                      });

std::int32_t StoredStage() {
    return Project::DataManager<Project::LocalData>::Data().stage;
}

}  // namespace

StageView* StageView::Create(engine::GameObject* parent) {
    auto* view = engine::InstantiateTemplate<StageView>(kPath, parent);
    return view;
}

// The camera rig and the carpet are created with no parent, so being children of the stage can't
// end them; this tie does.
template <class V>
V* StageView::Own(V* view) {
    return Tavel::Core::CoreExtentions::DisposeWithObject(view, *this);
}

void StageView::SetContext(const StageContext& context) {
    cameraView = Own(CameraView::Create(nullptr));
    courseView = Own(CourseView::Create(&gameObject()));
    runner = Own(Runner::RunnerView::CreateAt(StoredStage(), &gameObject()));
    // Gate passes during play decode no texture, build no mesh and copy no effect template.
    runner->PrepareGatePasses();
    // Nor does the goal read the win screen's template or copy the confetti's.
    if (EffectManager* effects = EffectManager::Instance()) {
        effects->PrewarmPuffClouds(4);
        effects->PrewarmConfetti(1);
    }
    if (WinScreenPreparer prepare = GetWinScreenPreparer()) prepare();
    controllerView = Own(ControllerView::Create());
    obstacleGeneratorView = Own(Course::ObstacleGeneratorView::Create(&courseView->gameObject()));

    // The callbacks hold a Ref, not a bare pointer, and test it before use, because a tween or an
    // event may fire after the stage is gone.
    const engine::Ref<StageView> self(this);
    // Subscribed before CreateCourse, because the goal is announced while the course is being
    // made; a later subscription would miss it and leave the stage without a carpet.
    Tavel::Core::SimpleSubject goal = courseView->OnCreateGoal().Subscribe([self] {
        if (self) self->OnCreateGoal();
    });
    engine::AddTo(engine::Disposable([goal]() mutable { goal.Dispose(); }), *this);

    // The course comes first of these three: the obstacles and the runner both take the courseData
    // it fills.
    courseView->CreateCourse(context.stage, StageCourseLength(context.stage));
    obstacleGeneratorView->Generate(context.stage, courseView->courseData);
    runner->SetCourseData(courseView->courseData, runner->transform().localPosition().x);

    const engine::Disposable reachGoal = runner->ReachGoal.Subscribe([self](const bool& reached) {
        if (self) self->Result(reached);
    });
    engine::AddTo(reachGoal, *this);

    cameraView->playerTransform = &runner->gameObject();
    cameraView->isCopyRotation = true;

    engine::AddTo(controllerView->Drag.Subscribe([self](const float& x) {
        if (self) self->ChangeLane(x);
    }),
                  *this);

    // Logs the stored number, which can differ from context.stage; the Complete event uses the
    // stored number too, so the two pair up.
    engine::services::Analytics::AddProgressionEvent(engine::services::ProgressionStatus::Start,
                                                     std::to_string(StoredStage()));
}

void StageView::OnCreateGoal() {
    carpet = Own(Course::CarpetView::Create(nullptr));
    PlaceCarpetAtGoal(carpet->transform(), courseView->lastPosition, courseView->lastDirection);
}

void StageView::ChangeLane(float x) {
    if (!runner) return;
    if (!runner->IsStarted()) runner->StartRun();
    // A negative limit from a template would leave no lane at all; treat it as the centre.
    const float limit = static_cast<float>(std::max(maxLane, 0));
    // The clamped value is what is kept, so overshoot is not remembered: from lane 0, 400 pixels
    // give 3.6, held at 3, and 400 pixels back then give -0.6 rather than 0.
    runner->lane = std::clamp(runner->lane + x * kLanePerPixel, -limit, limit);
}

void StageView::Result(bool isReachGoal) {
    // Subscribing to ReachGoal delivers its current value at once, so a false arrives while the
    // stage is still being built and must do nothing.
    if (!isReachGoal || !runner) return;
    engine::services::Analytics::AddProgressionEvent(engine::services::ProgressionStatus::Complete,
                                                     std::to_string(StoredStage()));
    // Without a carpet the target stays the runner's own position, so the one-second tween still
    // completes and the win sequence still follows.
    glm::vec3 target = runner->transform().position();
    if (carpet)
        target = carpet->GetPosition(runner->Stats().GetProgress());
    else
        engine::Log::Error(gameObject().Path() + ": the stage has no carpet to walk onto");
    Tavel::Core::Sound::SoundManager::PlayLocalSound("win");
    const engine::Ref<StageView> self(this);
    engine::Tweens::Move(runner->transform(), target, 1.0f)
        .SetEase(engine::Ease::Linear)
        .OnComplete([self] {
            if (self) self->OnCarpetReached();
        });
}

void StageView::OnCarpetReached() {
    if (!runner) return;
    engine::Tweens::Rotate(runner->transform(), glm::vec3(0.0f, -180.0f, 0.0f), 0.5f);
    runner->Win();
    if (cameraView) {
        // Switched off in the same call that starts the half turn, so that the camera doesn't
        // swing round with the runner.
        cameraView->isCopyRotation = false;
        cameraView->MoveCam(cameraView->zoomCamTrans, 1.0f);
    }

    Tavel::Core::IModel* win = nullptr;
    if (WinScreenOpener open = GetWinScreenOpener())
        win = open(&runner->Stats());
    else
        engine::Log::Warning(gameObject().Path() +
                             ": no win screen is installed; the stage "
                             "goes on without one");
    Tavel::Core::CoreExtentions::DisposeWithObject(win, *this);

    // Comes after the win screen has opened, so the opener still sees the number of the stage just
    // played.
    SaveNextStage();

    // The reverse of the tie above: closing the win screen takes the stage with it. A win screen
    // that is a component ties the stage to its object, any other model to its own disposables;
    // with no win screen both casts and tests fail and nothing is tied.
    if (auto* winView = dynamic_cast<engine::Component*>(win))
        Tavel::Core::CoreExtentions::DisposeWithObject(this, *winView);
    else if (win)
        Tavel::Core::CoreExtentions::AddToDisposableEntity(this, *win);

    if (EffectManager* effects = EffectManager::Instance()) {
        engine::ParticleSystem* confetti =
            effects->CreateConfettiEffect(runner->transform().position());
        confetti->gameObject().SetParent(&gameObject(), true);
    } else {
        engine::Log::Warning(gameObject().Path() + ": no effect manager; the win has no confetti");
    }
}

void StageView::SaveNextStage() {
    std::int32_t& stage = Project::DataManager<Project::LocalData>::Data().stage;
    // The last day there is stays the last day, rather than wrapping round to a negative one.
    if (stage < std::numeric_limits<std::int32_t>::max()) stage += 1;
    // Saved in the background: the cipher and the disk's sync stay out of the win's first
    // frame. A failed save must not leave the win half done: the held record keeps the next day
    // (the title shows it, and the next save stores it), the stored one stays as it was, and the
    // player is told why (the notice settles the save before it is read).
    const auto told = [](const std::exception* failure) {
        if (failure)
            Project::SaveNotice::Report(failure->what());
        else
            Project::SaveNotice::Clear();
    };
    // An exception thrown by the call itself is reported through the same callback as a failure
    // found in the background, so neither escapes into the win sequence.
    try {
        Project::DataManager<Project::LocalData>::SaveInBackground(told);
    } catch (const std::exception& e) {
        told(&e);
    }
}

void StageView::CheckFollower(int point) {
    while (static_cast<int>(followers.size()) < point) {
        FollowerView* follower = Own(FollowerView::CreateRandom(&gameObject()));
        // Needs the runner that SetContext made; a new follower starts on the runner's current
        // lane.
        follower->SetCourseData(runner->courseData, runner->lane);
        follower->runner = runner;
        follower->StartRun();
        followers.emplace_back(follower);
    }
    // The floor of 0 ends the loop at an empty list when point is negative. Followers dropped here
    // are not reused, but they stay owned by the stage and end with it.
    while (static_cast<int>(followers.size()) > std::max(point, 0)) {
        if (followers.back()) followers.back()->gameObject().SetActive(false);
        followers.pop_back();
    }
    const int n = static_cast<int>(followers.size());
    // Index of the partly filled last row. When n is a multiple of 5 no follower has this row
    // index, so each row takes the full-row spacing.
    const int rows = n / 5;
    for (int i = 0; i < n; ++i) {
        if (!followers[i]) continue;
        const int c = i % 5;
        // Full rows run from -2 to 2; the partial row is centred on its own width. With n = 7,
        // followers 5 and 6 get x = -0.5 and 0.5, so offsetX is -0.375 and 0.375.
        const float x = i / 5 == rows
                            ? static_cast<float>(c) - 0.5f * static_cast<float>((n - 1) % 5)
                            : static_cast<float>(c - 2);
        // Even indices stand half a row further back, which staggers neighbours: follower 5 gets
        // offsetZ -0.5, follower 6 gets -0.75.
        const float h = i % 2 == 0 ? 0.5f : 0.0f;
        followers[i]->offsetX = 0.75f * x;
        followers[i]->offsetZ = -0.5f * (static_cast<float>(i / 5) + h);
    }
}

void StageView::Restart() {
    // Copied to a local before Dispose, so nothing after it touches this view. After a win the
    // stored number has already advanced, so this opens the next stage.
    const std::int32_t stage = StoredStage();
    Dispose();
    StageFactory::Instantiate(StageContext(stage));
}

}  // namespace Project::Game::Stage::View
