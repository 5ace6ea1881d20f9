#pragma once

#include "engine/scene/Component.h"

namespace Project::Screens::WinUI::View {
class WinUIView;
}

namespace flexrun {

// Plays the game unattended, in a window or headless: starts each day from the title, weaves
// across the road while the runner runs, takes the photo and continues, printing each day's
// result, and stops the run after kDays days. It only presses what a player could press and
// drags as a finger would.
class AutoplayBot final : public engine::Component {
public:
    static constexpr int kDays = 2;
    static constexpr float kMaxSeconds = 600.0f;
    static constexpr float kPause = 0.6f;        // game seconds between the bot's presses
    static constexpr float kLookAtPhoto = 2.5f;  // from the photo button to continue

    int played() const { return played_; }

    void Update() override;

private:
    void Report(const Project::Screens::WinUI::View::WinUIView& win);

    float wait_ = kPause;
    float phase_ = 0.0f;
    int day_ = 0;
    int played_ = 0;
};

}  // namespace flexrun
