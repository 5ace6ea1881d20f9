// Installs the win screen as what the stage opens at the goal. The stage sits below the screens
// and cannot name them, so it calls whatever opener is installed here.
#include "core/screens/ScreenLoader.h"
#include "game/stage/WinScreenOpener.h"
#include "screens/win/WinUIFactory.h"
#include "screens/win/WinUIView.h"

namespace Project::Screens::WinUI {
namespace {

Tavel::Core::IModel* OpenWinScreen(RunnerStats* stats) {
    return WinUIFactory::Instantiate(WinUIContext(engine::Ref<RunnerStats>(stats)));
}

// Reading the screen's template and copying it are the whole cost of opening it (about
// 0.4 ms): both happen while the stage is built, so the goal's frame only wakes the copy.
void PrepareWinScreen() {
    Tavel::Core::ScreenLoader::Prepare(View::WinUIView::kPath);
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
