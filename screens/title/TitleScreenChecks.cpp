/*
 * Registers a preview that opens the title screen through its factory and ignores the model it
 * returns.
 */
#include "screens/title/TitleScreenChecks.h"

#include "core/helper/QuickChecks.h"
#include "screens/title/TitleScreenFactory.h"

namespace Check::Screens::TitleScreen {

namespace {
const Tavel::Core::QuickCheckRegistrar registrar("title", &TitleScreenChecks::Check, 1);
}

void TitleScreenChecks::Check() {
    Project::Screens::TitleScreen::TitleScreenFactory::Instantiate();
}

}  // namespace Check::Screens::TitleScreen
