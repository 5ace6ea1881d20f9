#include "main/play/AutoplayBot.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <sstream>

#include "app/DataManager.h"
#include "app/LocalData.h"
#include "engine/loop/World.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/input/PointerInput.h"
#include "game/course/CourseData.h"
#include "game/course/CourseView.h"
#include "game/runner/RunnerStats.h"
#include "game/runner/RunnerView.h"
#include "game/stage/StageView.h"
#include "game/stage/gates/GateView.h"
#include "screens/title/TitleScreenView.h"
#include "screens/win/WinUIView.h"

namespace flexrun {
namespace {

using Project::Game::Stage::View::StageView;
using Kind = RouteFeature::Kind;

// The runner's motion (top speed, acceleration) and the sizes of what it can touch, in lanes
// (world units) and course points.
constexpr float kTopSpeed = 4.5f;
constexpr float kAcceleration = 5.0f;
constexpr float kPairLane = 1.5f;
constexpr float kSwayLanes = 1.5f;
constexpr float kSwayRate = 3.0f;
constexpr float kObstacleClearance =
    1.8f;  // half an obstacle (1.0) and the runner (0.35), and room
constexpr float kRoadEdge = 3.0f;
constexpr float kBehind = 0.7f;  // points past a feature after which it is behind the runner
constexpr float kLanePerPixel = StageView::kLanePerPixel;

// Seconds until a runner at `speed` covers `distance` points, accelerating to top speed.
float TimeToCover(float distance, float speed) {
    if (distance <= 0.0f) return 0.0f;
    const float toTop = std::max(0.0f, (kTopSpeed - speed) / kAcceleration);
    const float whileAccelerating = speed * toTop + 0.5f * kAcceleration * toTop * toTop;
    if (distance <= whileAccelerating)
        return (-speed + std::sqrt(speed * speed + 2.0f * kAcceleration * distance)) /
               kAcceleration;
    return toTop + (distance - whileAccelerating) / kTopSpeed;
}

std::vector<MuscleValue> MusclesOf(const RunnerStats& stats) {
    std::vector<MuscleValue> out;
    for (const auto& m : stats.muscleDatas) out.push_back({m.type, m.value});
    return out;
}

bool Alive(const StageLayout::Entry& e) {
    for (const auto& g : e.gates)
        if (!g) return false;
    return true;
}

}  // namespace

void AutoplayBot::Update() {
    using Project::Screens::TitleScreen::View::TitleScreenView;
    using Project::Screens::WinUI::View::WinUIView;
    engine::Scene& scene = gameObject().world().scene();
    wait_ -= engine::Time::deltaTime();
    if (auto* title = scene.FindObjectOfType<TitleScreenView>()) {
        if (pending_) Emit();  // the win screen was continued
        if (played_ >= days) {
            gameObject().world().Quit();
            return;
        }
        if (!drive || wait_ > 0 || !title->startBtn()) return;
        // Waiting first: a tap that does nothing is not repeated every frame.
        if (Tap(title->startBtn())) wait_ = kPause;
        return;
    }
    if (auto* win = scene.FindObjectOfType<WinUIView>()) {
        Release();
        const bool done = win->contBtn && win->contBtn->gameObject().activeInHierarchy() &&
                          win->heartCount &&
                          win->heartCount->text == std::to_string(win->heartTarget());
        if (done && composedFor_.get() != win) {
            composedFor_ = engine::Ref<WinUIView>(win);
            pending_ = Compose(*win);
        }
        if (!drive || wait_ > 0) return;
        if (win->captureBtn && win->captureBtn->gameObject().activeInHierarchy()) {
            if (Tap(win->captureBtn)) wait_ = kLookAtPhoto;
        } else if (done && Tap(win->contBtn)) {
            Emit();
            wait_ = kPause;
        }
        return;
    }
    if (auto* stage = scene.FindObjectOfType<StageView>()) PlayStage(*stage);
}

void AutoplayBot::PlayStage(StageView& stage) {
    if (!stage.controllerView || !stage.runner) return;
    const bool hurt = stage.runner->IsFlickering();
    if (hurt && !hurt_) ++hits_;
    hurt_ = hurt;
    if (stage.runner->ReachGoal.Value()) {
        Release();
        return;
    }
    if (stage_.get() != &stage) {
        stage_ = engine::Ref<StageView>(&stage);
        day_ = Project::DataManager<Project::LocalData>::Data().stage;
        layout_ = StageLayout::Read(stage);
        moving_.clear();
        best_ = RoutePlanner::Best(MusclesOf(stage.runner->Stats()), layout_.Features()).points;
        gatesAlive_ = 0;
        picks_.assign(layout_.entries().size(), -1);
    }
    std::size_t alive = 0;
    for (const auto& e : layout_.entries())
        for (const auto& g : e.gates) alive += g ? 1 : 0;
    if (alive != gatesAlive_ || picks_.empty()) {
        gatesAlive_ = alive;
        Plan(stage);
    }
    if (drive) Steer(DesiredLane(stage), stage.runner->IsStarted());
}

// Plans the rest of the road from where the runner is now, with the muscles it has now, so a
// gate passed by mistake is taken into account.
void AutoplayBot::Plan(StageView& stage) {
    const float progress = stage.runner->Progress();
    std::vector<std::size_t> ahead;
    std::vector<RouteFeature> features;
    for (std::size_t i = 0; i < layout_.entries().size(); ++i) {
        const auto& e = layout_.entries()[i];
        if (e.feature.point + kBehind < progress || !Alive(e)) continue;
        ahead.push_back(i);
        features.push_back(e.feature);
    }
    const auto plan = RoutePlanner::Best(MusclesOf(stage.runner->Stats()), features);
    picks_.assign(layout_.entries().size(), -1);
    for (std::size_t k = 0; k < ahead.size(); ++k) picks_[ahead[k]] = plan.picks[k];
}

float AutoplayBot::DesiredLane(StageView& stage) {
    const auto& runner = *stage.runner;
    const float progress = runner.Progress();
    const CourseData* course = stage.courseView ? stage.courseView->courseData.get() : nullptr;
    const double now = engine::Time::time();

    // Follow every moving gate's sway: two sightings give its phase.
    for (std::size_t i = 0; i < layout_.entries().size(); ++i) {
        const auto& e = layout_.entries()[i];
        if (e.feature.kind != Kind::Moving || !e.gates[0] || !course) continue;
        MovingTrack& t = moving_[i];
        const float lane =
            StageLayout::LaneAt(*course, e.feature.point, e.gates[0]->transform().position());
        const float delta = kSwayRate * static_cast<float>(now - t.time);
        if (t.time >= 0.0 && std::abs(std::sin(delta)) > 1e-4f) {
            const float s1 = std::clamp(t.lane / kSwayLanes, -1.0f, 1.0f);
            const float s2 = std::clamp(lane / kSwayLanes, -1.0f, 1.0f);
            const float c2 = (s2 * std::cos(delta) - s1) / std::sin(delta);
            t.phase = std::atan2(s2, c2);
            t.known = true;
        } else if (t.known) {
            t.phase += delta;
        }
        if (t.time < 0.0 || now > t.time) {
            t.lane = lane;
            t.time = now;
        }
    }

    for (std::size_t i = 0; i < layout_.entries().size(); ++i) {
        const auto& e = layout_.entries()[i];
        if (progress > e.feature.point + kBehind) continue;
        const int pick = picks_[i];
        switch (e.feature.kind) {
            case Kind::Pair:
                if (!Alive(e) || pick < 0) continue;
                return pick == 0 ? -kPairLane : kPairLane;
            case Kind::Obstacle: {
                if (hits_ < hitObstacles) return std::clamp(e.lane, -kRoadEdge, kRoadEdge);
                // The clear side nearest to where the runner is heading.
                const float from = runner.lane;
                float bestLane = from;
                float bestCost = 1e9f;
                for (const float side : {-1.0f, 1.0f}) {
                    const float lane = e.lane + side * kObstacleClearance;
                    if (std::abs(lane) > kRoadEdge + 1e-3f) continue;
                    const float cost = std::abs(lane - from);
                    if (cost < bestCost) {
                        bestCost = cost;
                        bestLane = lane;
                    }
                }
                if (std::abs(from - e.lane) >= kObstacleClearance) return from;
                return bestLane;
            }
            case Kind::Moving: {
                if (!Alive(e)) continue;
                const MovingTrack& t = moving_[i];
                if (!t.known) return pick >= 0 ? 0.0f : runner.lane;
                const float arrive = TimeToCover(e.feature.point - progress, runner.CurSpeed());
                const float phase = t.phase + kSwayRate * arrive;
                const float lane = kSwayLanes * std::sin(phase);
                if (pick >= 0) return lane;
                // Keep to the edge the gate is moving away from.
                const float ahead = lane + 0.3f * std::cos(phase) * kSwayLanes;
                return ahead >= 0.0f ? -kRoadEdge : kRoadEdge;
            }
        }
    }
    return runner.lane;
}

// Moves the finger so that the runner's lane becomes `desired`: the lane follows the finger's
// horizontal travel since it was pressed, so the finger goes where that travel gives the lane.
void AutoplayBot::Steer(float desired, bool started) {
    engine::PointerInput& input = engine::PointerInput::Current();
    const engine::Screen& screen = engine::Screen::Current();
    const float margin = 8.0f;
    const auto& runner = *stage_->runner;
    if (!pressed_) {
        // Put the finger down where it has room to travel the way the runner has to go.
        const float width = static_cast<float>(screen.width);
        const float room = 3.0f * margin;
        pressX_ = desired > runner.lane + 0.01f   ? room
                  : desired < runner.lane - 0.01f ? width - room
                                                  : 0.5f * width;
        pointer_ = {pressX_, 0.4f * static_cast<float>(screen.height)};
        laneAtPress_ = runner.lane;
        input.Push({engine::PointerEventType::Down, 1, pointer_});
        pressed_ = true;
        return;
    }
    float x = pressX_ + (desired - laneAtPress_) / kLanePerPixel;
    // The first drag starts the run: it has to travel past the drag threshold.
    if (!started) x = pressX_ + 16.0f;
    const float lo = margin, hi = static_cast<float>(screen.width) - margin;
    if (x < lo || x > hi) {
        // Out of room: go to the edge, and from there lift the finger and put it down again
        // on the side with room.
        const float edge = std::clamp(x, lo, hi);
        if (std::abs(pointer_.x - edge) < 0.25f) {
            Release();
            return;
        }
        x = edge;
    }
    if (std::abs(x - pointer_.x) < 0.25f) return;
    pointer_.x = x;
    input.Push({engine::PointerEventType::Move, 1, pointer_});
}

void AutoplayBot::Release() {
    if (!pressed_) return;
    engine::PointerInput::Current().Push({engine::PointerEventType::Up, 1, pointer_});
    pressed_ = false;
}

bool AutoplayBot::Tap(engine::ui::Button* button) {
    if (!button || pressed_) return false;
    auto* rect = engine::ui::RectOf(button->gameObject());
    if (!rect) return false;
    engine::ui::Canvas::ForceUpdateCanvases();
    const glm::vec2 at = rect->ScreenRect().center();
    // Only a button that is really there to be tapped: nothing above it at that spot.
    bool onButton = false;
    for (engine::GameObject* o = engine::ui::EventSystem::Raycast(at); o; o = o->parent())
        if (o == &button->gameObject()) onButton = true;
    if (!onButton) return false;
    engine::PointerInput& input = engine::PointerInput::Current();
    input.Push({engine::PointerEventType::Down, 1, at});
    input.Push({engine::PointerEventType::Up, 1, at});
    return true;
}

AutoplayBot::DayResult AutoplayBot::Compose(
    const Project::Screens::WinUI::View::WinUIView& win) const {
    DayResult result;
    result.day = day_;
    result.best = best_;
    std::ostringstream line;
    line << "Day " << day_ << ": ";
    if (RunnerStats* stats = win.stats.get()) {
        result.points = stats->Point();
        line << "points " << stats->Point() << " of best " << best_ << " (";
        const char* sep = "";
        for (const auto& m : stats->muscleDatas) {
            line << sep << MuscleGroupName(m.type) << " " << m.value;
            sep = ", ";
        }
        line << "), ";
    }
    line << "hearts " << win.heartTarget();
    result.line = line.str();
    return result;
}

void AutoplayBot::Emit() {
    if (!pending_) return;
    ++played_;
    const DayResult result = std::move(*pending_);
    pending_.reset();
    if (onDay)
        onDay(result);
    else
        std::cout << result.line << std::endl;
}

}  // namespace flexrun
