// Installs the win screen as what the stage opens at the goal. The stage sits below the screens
// and cannot name them, so it calls whatever opener is installed here.
#include "game/stage/WinScreenOpener.h"
#include "screens/win/WinUIFactory.h"

namespace Project::Screens::WinUI {
namespace {

Tavel::Core::IModel* OpenWinScreen(RunnerStats* stats) {
    return WinUIFactory::Instantiate(WinUIContext(engine::Ref<RunnerStats>(stats)));
}

struct OpenerRegistrar {
    OpenerRegistrar() { Game::Stage::SetWinScreenOpener(&OpenWinScreen); }
};
const OpenerRegistrar openerRegistrar;

}  // namespace
}  // namespace Project::Screens::WinUI
