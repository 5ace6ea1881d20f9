// Installs the win screen as what the stage opens at the goal. The stage sits below the screens
// and cannot name them, so it calls whatever opener is installed here.
#include "engine/assets/Prefab.h"
#include "game/stage/WinScreenOpener.h"
#include "screens/win/WinUIFactory.h"
#include "screens/win/WinUIView.h"

namespace Project::Screens::WinUI {
namespace {

Tavel::Core::IModel* OpenWinScreen(RunnerStats* stats) {
    return WinUIFactory::Instantiate(WinUIContext(engine::Ref<RunnerStats>(stats)));
}

// Reading the screen's template is most of the cost of opening it (its JSON and the
// prototype built from it); the asset store keeps it, so the goal's frame only copies it.
void PrepareWinScreen() {
    engine::LoadTemplate(View::WinUIView::kPath);
}

struct OpenerRegistrar {
    OpenerRegistrar() {
        Game::Stage::SetWinScreenOpener(&OpenWinScreen);
        Game::Stage::SetWinScreenPreparer(&PrepareWinScreen);
    }
};
const OpenerRegistrar openerRegistrar;

}  // namespace
}  // namespace Project::Screens::WinUI
