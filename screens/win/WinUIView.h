#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "core/helper/Attributes.h"
#include "core/model-view/AbstractView.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/runner/RunnerGauge.h"
#include "game/runner/RunnerStats.h"
#include "screens/win/WinUIContext.h"

namespace engine {
class Texture2D;
}

namespace Project::Screens::WinUI::View {

// The screen that closes a stage: the muscle gauges fill one after another, then the photo
// button stages a social-media style photo with a racing heart count, and only then the
// continue button leads back to the title screen (disposing of this screen, and with it the
// finished stage that is tied to it).
class WinUIView final : public Tavel::Core::AbstractView {
public:
    static constexpr const char* kPath = "Prefabs/Screens/WinUI/WinUIView";
    static constexpr int kSortOrder = 5;

    // Authored on the template.
    engine::ui::Button* contBtn = nullptr;
    engine::ui::Button* captureBtn = nullptr;
    engine::GameObject* instagramFrame = nullptr;
    engine::ui::Image* heartImg = nullptr;  // template of the floating hearts
    engine::ui::Text* nameText = nullptr;
    engine::ui::Image* avatarImg = nullptr;
    engine::ui::Image* beforeImage = nullptr;
    engine::ui::RawImage* instagramImg = nullptr;
    engine::ui::Image* flash = nullptr;
    engine::ui::Text* heartCount = nullptr;
    std::vector<RunnerGauge*> runnerGauges;  // display order
    engine::Ref<RunnerStats> stats;          // from the context

    static constexpr Tavel::Core::DontMissAttribute kCreateMarker{};
    static WinUIView* Create();

    // Keeps the figure's statistics and starts filling the gauges.
    void SetContext(const WinUIContext& context);
    // The photo button: a shutter sound, then a photo from the stage's camera rig.
    void TakePicture();
    // Shows the captured photo (owned by this screen from now on) with the flash and hearts.
    void InstagramScene(std::shared_ptr<engine::Texture2D> image);
    // Hides the continue button and makes it call `callback` (nothing when empty) instead of
    // returning to the title. Unused by the game flow.
    void SetContinueAction(std::function<void()> callback);
    void CreateHeart(engine::ui::Image* img);
    void EnQueue(engine::ui::Image* img);

    void Awake() override;

    // The heart target of the last photo (tests and the autoplay report).
    int heartTarget() const { return heartTarget_; }

private:
    engine::Routine SetStatCR();
    // Uploads the pictures of the photo's card (its own and the runner's) before the photo,
    // which would otherwise upload them all in the flash's first frame.
    void PrepareCardPictures();
    engine::Routine Gimmick(std::shared_ptr<engine::Texture2D> image);
    void SetActive(engine::Component* c, bool active);

    std::shared_ptr<engine::Texture2D> photo_;
    int heartTarget_ = -1;
};

}  // namespace Project::Screens::WinUI::View
