#pragma once

#include "core/helper/Attributes.h"
#include "core/model-view/AbstractView.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "screens/title/HomeView.h"

namespace Project::Screens::TitleScreen::View {

// The hub between stages: "Day N", a start button and the home scene behind it. The day is
// read once, when the view is created, and does not follow later changes of the record.
class TitleScreenView final : public Tavel::Core::AbstractView {
public:
    static constexpr const char* kPath = "Prefabs/Screens/TitleScreen/TitleScreenView";
    static constexpr int kSortOrder = 2;

    engine::ui::Text* stageText = nullptr;  // shows the day

    static constexpr Tavel::Core::DontMissAttribute kCreateMarker{};
    static TitleScreenView* Create();

    // The start button's action: opens the stored day's stage, then disposes of this screen
    // (and with it the home view), so there is never a frame with neither on show.
    void StartGame();

    void Awake() override;

    HomeView* homeView() const { return homeView_.get(); }
    engine::ui::Button* startBtn() const { return StartBtn; }

private:
    friend struct TitleScreenViewFields;
    engine::ui::Button* StartBtn = nullptr;
    engine::Ref<HomeView> homeView_;
};

}  // namespace Project::Screens::TitleScreen::View
