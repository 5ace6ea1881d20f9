/*
 * Registers a check named "in-game" during static initialisation; running it opens the HUD through
 * its factory with an empty context.
 */
#include "screens/in-game/InGameChecks.h"

#include "core/helper/QuickChecks.h"
#include "screens/in-game/InGameFactory.h"

namespace Check::Screens::InGame {

namespace {
const Tavel::Core::QuickCheckRegistrar registrar("in-game", &InGameChecks::Check, 4);
}

void InGameChecks::Check() {
    Project::Screens::InGame::InGameFactory::Instantiate(Project::Screens::InGame::InGameContext{});
}

}  // namespace Check::Screens::InGame
