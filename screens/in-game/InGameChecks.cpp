#include "screens/in-game/InGameChecks.h"

#include "screens/in-game/InGameFactory.h"

namespace Check::Screens::InGame {

void InGameChecks::Check() {
    Project::Screens::InGame::InGameFactory::Instantiate(Project::Screens::InGame::InGameContext{});
}

}  // namespace Check::Screens::InGame
