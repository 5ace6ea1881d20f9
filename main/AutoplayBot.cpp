/*
 * Drives the game by looking in the scene each frame for the title, the win screen or the stage,
 * in that order, and acting on the first one found. A day runs from the title's start button
 * through the stage to the win screen, where Report counts it; the world quits at the title once
 * enough days are counted. The countdown wait_ spaces out the presses and is shared by title and
 * win screen.
 */
#include "main/AutoplayBot.h"

#include <cmath>
#include <iostream>
#include <string>

#include "app/DataManager.h"
#include "app/LocalData.h"
#include "engine/loop/World.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "game/runner/RunnerStats.h"
#include "game/runner/RunnerView.h"
#include "game/stage/ControllerView.h"
#include "game/stage/StageView.h"
#include "screens/title/TitleScreenView.h"
#include "screens/win/WinUIView.h"

namespace flexrun {

void AutoplayBot::Update() {
    using Project::Screens::TitleScreen::View::TitleScreenView;
    using Project::Screens::WinUI::View::WinUIView;
    engine::Scene& scene = gameObject().world().scene();
    wait_ -= engine::Time::deltaTime();
    if (auto* title = scene.FindObjectOfType<TitleScreenView>()) {
        if (played_ >= kDays) {
            gameObject().world().Quit();
            return;
        }
        if (wait_ > 0 || !title->startBtn()) return;
        // Read before the press, so that Report names the day that was played even if the stored
        // stage has moved on by then.
        day_ = Project::DataManager<Project::LocalData>::Data().stage;
        wait_ = kPause;  // set first: a press that fails is not repeated every frame
        title->startBtn()->Click();
        return;
    }
    // The photo button comes first while it is active. Continue is pressed only once the heart
    // text has reached its target, so the day is reported once its count is complete.
    if (auto* win = scene.FindObjectOfType<WinUIView>()) {
        if (wait_ > 0) return;
        if (win->captureBtn && win->captureBtn->gameObject().activeInHierarchy()) {
            wait_ = kLookAtPhoto;
            win->captureBtn->Click();
        } else if (win->contBtn && win->contBtn->gameObject().activeInHierarchy() &&
                   win->heartCount && win->heartCount->text == std::to_string(win->heartTarget())) {
            Report(*win);
            wait_ = kPause;
            win->contBtn->Click();
        }
        return;
    }
    using Project::Game::Stage::View::StageView;
    if (auto* stage = scene.FindObjectOfType<StageView>()) {
        if (!stage->controllerView || !stage->runner || stage->runner->ReachGoal.Value()) return;
        // A slow weave across the whole road, as a finger sweeping left and right.
        phase_ += engine::Time::deltaTime();
        // One sweep left and right takes 2 pi / 1.7 = 3.7 s. The extra 2 gives a push while the
        // sine is still near 0; phase_ is not reset between days, so it happens once per run.
        const float dx = 9.0f * std::sin(phase_ * 1.7f) + (phase_ < 0.1f ? 2.0f : 0.0f);
        stage->controllerView->Drag.OnNext(dx);
    }
}

// Without stats only the day and the hearts are printed, but the day still counts towards kDays.
void AutoplayBot::Report(const Project::Screens::WinUI::View::WinUIView& win) {
    ++played_;
    std::cout << "Day " << day_ << ": ";
    if (RunnerStats* stats = win.stats.get()) {
        std::cout << "points " << stats->Point() << " (";
        const char* sep = "";
        for (const auto& m : stats->muscleDatas) {
            std::cout << sep << MuscleGroupName(m.type) << " " << m.value;
            sep = ", ";
        }
        std::cout << "), ";
    }
    std::cout << "hearts " << win.heartTarget() << std::endl;
}

}  // namespace flexrun
