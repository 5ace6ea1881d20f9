/*
 * Turns the held steering keys into one drag event per frame for the stage's controller.
 */
#include "main/play/KeySteering.h"

#include "engine/loop/World.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "engine/input/KeyInput.h"
#include "game/runner/RunnerView.h"
#include "game/stage/ControllerView.h"
#include "game/stage/StageView.h"

namespace flexrun {

void KeySteering::Update() {
    using Project::Game::Stage::View::StageView;
    const int direction = engine::KeyInput::Current().direction();
    const float dt = engine::Time::deltaTime();
    if (direction == 0 || dt <= 0.0f) return;
    // No drag is sent before the stage has its controller and runner, or once the goal is reached.
    auto* stage = gameObject().world().scene().FindObjectOfType<StageView>();
    if (!stage || !stage->controllerView || !stage->runner || stage->runner->ReachGoal.Value())
        return;
    // Dividing lanes by lanes per pixel gives pixels, the unit of a drag. At 60 frames a second a
    // frame is worth 6 / 60 = 0.1 lane.
    stage->controllerView->Drag.OnNext(static_cast<float>(direction) * kLanesPerSecond * dt /
                                       StageView::kLanePerPixel);
}

}  // namespace flexrun
