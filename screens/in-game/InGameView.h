#pragma once

#include "core/helper/Attributes.h"
#include "core/model-view/AbstractView.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "screens/in-game/InGameContext.h"
#include "screens/in-game/TimingBar.h"

namespace Project::Screens::InGame::View {

// The in-game overlay (layer 3): a timing bar and a screen-crack image. The crack starts
// hidden; the bar starts as the template has it.
class InGameView final : public Tavel::Core::AbstractView {
public:
    static constexpr const char* kPath = "Prefabs/Screens/InGame/InGameView";
    static constexpr int kSortOrder = 3;

    // Loads the HUD into its layer.
    static InGameView* Create();
    static constexpr Tavel::Core::DontMissAttribute kCreateMarker{};

    void Awake() override;

    // The HUD keeps nothing of its context.
    void SetContext(const InGameContext& context);
    void SetTimingBar(float val);
    void CrackScreen(bool isShow);
    void ShowTimingBar(bool isShow);

    TimingBar* timingBarComponent() const { return timingBar.get(); }
    engine::ui::Image* crackImageComponent() const { return crackImage.get(); }

private:
    friend struct InGameViewFields;
    engine::Ref<TimingBar> timingBar;
    engine::Ref<engine::ui::Image> crackImage;
};

}  // namespace Project::Screens::InGame::View
