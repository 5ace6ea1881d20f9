#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include <glm/vec2.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "main/play/RoutePlanner.h"
#include "main/play/StageLayout.h"

namespace engine::ui {
class Button;
}
namespace Project::Game::Stage::View {
class StageView;
}
namespace Project::Screens::WinUI::View {
class WinUIView;
}

namespace flexrun {

// Plays the game unattended, in a window or headless, with only what a player has: taps on
// the screen's buttons and horizontal drags, sent as pointer events. It starts each day from
// the title; on the road it plans from what the stage actually placed (gates, moving gates,
// obstacles) which gates to pass for the most points, and steers to each in turn with the
// runner's own motion model in mind; on the win screen it takes the photo and continues.
// After each day it reports the points it made and the best the layout allowed, and it ends
// the run once it has played its days. Not driving, it watches a player or a replay the same
// way and reports each day that is continued from the win screen. Asked to, it runs into a
// given number of obstacles first, so that a run shows a knock-back.
class AutoplayBot final : public engine::Component {
public:
    static constexpr int kDefaultDays = 2;
    static constexpr float kPause = 0.6f;        // game seconds between the bot's presses
    static constexpr float kLookAtPhoto = 2.5f;  // from the photo button to continue

    // One finished day.
    struct DayResult {
        std::int32_t day = 0;
        std::int32_t points = 0;
        std::int32_t best = 0;
        std::string line;  // as reported: "Day 3: points 14 of best 16 (...), hearts 190"
    };

    // Whether the bot plays; otherwise it only watches a player (or a replay) and reports.
    bool drive = true;
    int days = kDefaultDays;  // days to play before ending the run
    // Obstacles to run into on purpose before dodging them again: the bot steers into the next
    // obstacle ahead until the runner has been hurt this many times in the run (a knock-back
    // for pictures and demos; 0 dodges every one).
    int hitObstacles = 0;
    // Called with each finished day; by default the line goes to standard output.
    std::function<void(const DayResult&)> onDay;

    int played() const { return played_; }
    void Update() override;

private:
    struct MovingTrack {
        float lane = 0.0f;
        double time = -1.0;
        float phase = 0.0f;  // sway phase at `time`, once two sightings gave it
        bool known = false;
    };

    void PlayStage(Project::Game::Stage::View::StageView& stage);
    void Plan(Project::Game::Stage::View::StageView& stage);
    float DesiredLane(Project::Game::Stage::View::StageView& stage);
    void Steer(float desired, bool started);
    bool Tap(engine::ui::Button* button);
    void Release();
    // The day's line, once the win screen shows its final numbers.
    DayResult Compose(const Project::Screens::WinUI::View::WinUIView& win) const;
    void Emit();

    float wait_ = kPause;
    std::int32_t day_ = 0;
    int played_ = 0;
    std::optional<DayResult> pending_;  // composed, reported when the day is continued
    engine::Ref<Project::Screens::WinUI::View::WinUIView> composedFor_;  // once per win screen

    // The stage under way and its plan.
    engine::Ref<Project::Game::Stage::View::StageView> stage_;
    StageLayout layout_;
    std::vector<int> picks_;
    std::size_t gatesAlive_ = 0;
    std::int32_t best_ = 0;
    std::map<std::size_t, MovingTrack> moving_;
    int hits_ = 0;       // times the runner was hurt in this run, counted as each hurt begins
    bool hurt_ = false;  // whether the runner was hurt (flickering) in the last frame

    // The finger on the road.
    bool pressed_ = false;
    glm::vec2 pointer_{0.0f};
    float pressX_ = 0.0f;
    float laneAtPress_ = 0.0f;
};

}  // namespace flexrun
