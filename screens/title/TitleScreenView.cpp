#include "screens/title/TitleScreenView.h"

#include <string>

#include "app/DataManager.h"
#include "app/LocalData.h"
#include "app/SaveNotice.h"
#include "core/model-view/CoreExtentions.h"
#include "core/screens/ScreenLoader.h"
#include "core/ui/ScreenMotion.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/rx/AddTo.h"
#include "engine/tween/Tweens.h"
#include "game/stage/StageContext.h"
#include "game/stage/StageFactory.h"
#include "screens/title/MessageScreen.h"

namespace Project::Screens::TitleScreen::View {

struct TitleScreenViewFields {
    static void Read(TitleScreenView& v, engine::FieldReader& r) {
        r.Read("StartBtn", v.StartBtn).Read("stageText", v.stageText);
    }
};

namespace {
const engine::ComponentRegistrar<TitleScreenView> titleReg("TitleScreenView",
                                                           TitleScreenViewFields::Read);
}  // namespace

TitleScreenView* TitleScreenView::Create() {
    return Tavel::Core::ScreenLoader::Load<TitleScreenView>(kPath, kSortOrder);
}

void TitleScreenView::Awake() {
    const int stage = DataManager<LocalData>::Data().stage;
    if (stageText) stageText->SetText("Day " + std::to_string(stage));
    if (const auto& unsaved = SaveNotice::Message())
        MessageScreen::ShowBanner(SaveNotice::Text(*unsaved));
    else
        MessageScreen::HideBanner();

    if (StartBtn) {
        StartBtn->gameObject().SetActive(true);
        StartBtn->onClick.RemoveAllListeners();
        engine::Ref<TitleScreenView> self(this);
        StartBtn->onClick.AddListener([self] {
            if (self) self->StartGame();
        });
    }

    if (stageText && stageText->gameObject().parent())
        Tavel::Core::UI::ScreenMotion::PopIn(stageText->gameObject().parent()->transform());
    if (StartBtn) Tavel::Core::UI::ScreenMotion::PopIn(StartBtn->transform());

    HomeView* home = HomeView::Create(nullptr);
    homeView_ = home;
    // The home view lives at the scene's root, so it is tied to this view's object rather than
    // parented under the canvas: it goes whenever this screen goes, however it goes.
    Tavel::Core::CoreExtentions::DisposeWithObject(home, *this);
    // The title opens in a frame that loads anyway; START then builds the stage from what is
    // already in the asset store (later titles find everything there).
    Game::Stage::StageFactory::Preload();
}

void TitleScreenView::StartGame() {
    // A second tap before the end of the frame would open a second stage over the first.
    if (disposed()) return;
    Game::Stage::StageContext context(DataManager<LocalData>::Data().stage);
    Game::Stage::StageFactory::Instantiate(context);
    Dispose();
}

}  // namespace Project::Screens::TitleScreen::View
