/*
 * Passes each HUD request on to the timing bar or the crack image. The registrar ties the
 * component's name to a reader that fills both references by field name. A reference left unset
 * turns its calls into no-ops, so a template without one part still loads.
 */
#include "screens/in-game/InGameView.h"

#include "core/screens/ScreenLoader.h"
#include "engine/assets/ComponentRegistry.h"

namespace Project::Screens::InGame::View {

struct InGameViewFields {
    static void Read(InGameView& c, engine::FieldReader& r) {
        r.Read("timingBar", c.timingBar).Read("crackImage", c.crackImage);
    }
};

namespace {
const engine::ComponentRegistrar<InGameView> registrar("InGameView", InGameViewFields::Read);
}  // namespace

InGameView* InGameView::Create() {
    return Tavel::Core::ScreenLoader::Load<InGameView>(kPath, kSortOrder);
}

void InGameView::Awake() {
    // Runs on waking, so the crack's active state in the template does not matter.
    CrackScreen(false);
}

void InGameView::SetContext(const InGameContext& /*context*/) {}

void InGameView::SetTimingBar(float val) {
    if (timingBar) timingBar->SetVal(val);
}

void InGameView::CrackScreen(bool isShow) {
    if (crackImage) crackImage->gameObject().SetActive(isShow);
}

void InGameView::ShowTimingBar(bool isShow) {
    if (timingBar) timingBar->gameObject().SetActive(isShow);
}

}  // namespace Project::Screens::InGame::View
