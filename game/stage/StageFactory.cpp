/*
 * Opens a stage from a context, and can load beforehand what that opening needs. Instantiate
 * creates the view, builds it and then records how to reopen it, while Preload runs through the
 * same assets without creating a stage.
 */
#include "game/stage/StageFactory.h"

#include <exception>

#include "core/screens/Transitioner.h"
#include "engine/assets/Prefab.h"
#include "game/course/CarpetView.h"
#include "game/course/CourseView.h"
#include "game/runner/RunnerView.h"
#include "game/stage/CameraView.h"
#include "game/stage/ControllerView.h"
#include "game/stage/StageView.h"
#include "game/stage/WinScreenOpener.h"
#include "game/stage/gates/GateDataMaster.h"
#include "game/stage/gates/GateView.h"
#include "game/stage/gates/MovingGateView.h"
#include "game/stage/gates/ObstacleGeneratorView.h"
#include "game/stage/gates/ObstacleView.h"

namespace Project::Game::Stage {

Tavel::Core::IModel* StageFactory::Instantiate(const StageContext& context) {
    View::StageView* view = View::StageView::Create(nullptr);
    view->SetContext(context);
    // The context is captured by value because the caller's reference may be gone when the history
    // runs the function. Recording comes last, so a build that throws leaves no entry.
    Tavel::Core::Transitioner::AddToHistory([context] { return Instantiate(context); }, -1, false);
    return view;
}

void StageFactory::Preload() {
    // Building the stage loads what failed again and reports what is wrong then.
    const auto leaveToTheBuild = [](auto&& load) {
        // Each load gets its own try, so one failure does not stop those after it.
        try {
            load();
        } catch (const std::exception&) {
        }
    };
    for (const char* path :
         {View::StageView::kPath, CameraView::kPath, CourseView::kPath, CourseView::kGoalPath,
          ControllerView::kPath, Course::ObstacleGeneratorView::kPath, Course::GateView::kPath,
          Course::MovingGateView::kPath, Course::ObstacleView::kPath, Course::CarpetView::kPath})
        leaveToTheBuild([path] { engine::LoadTemplate(path); });
    // The group numbers run from 0 to kTintCount - 1 and are cast straight to MuscleGroup.
    for (std::size_t group = 0; group < Runner::RunnerView::kTintCount; ++group)
        Runner::RunnerView::LoadTint(static_cast<MuscleGroup>(group));
    leaveToTheBuild([] { Course::GateDataMaster::GetGateDatas(); });
    // The win screen's spare copy, which the stage's build would otherwise make.
    if (WinScreenPreparer prepare = GetWinScreenPreparer()) leaveToTheBuild(prepare);
}

}  // namespace Project::Game::Stage
