#include "screens/title/TitleScreenChecks.h"

#include "screens/title/TitleScreenFactory.h"

namespace Check::Screens::TitleScreen {

void TitleScreenChecks::Check() {
    Project::Screens::TitleScreen::TitleScreenFactory::Instantiate();
}

}  // namespace Check::Screens::TitleScreen
