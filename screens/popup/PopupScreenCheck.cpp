/*
 * Registers a preview that fills a context with one text line and a button whose action does
 * nothing, then hands it to the popup factory.
 */
#include "screens/popup/PopupScreenCheck.h"

#include "core/helper/QuickChecks.h"
#include "screens/popup/PopupFactory.h"

namespace Check::Screens::Popup {

namespace {
const Tavel::Core::QuickCheckRegistrar registrar("popup", &PopupScreenCheck::Check, 5);
}

void PopupScreenCheck::Check() {
    Project::Screens::Popup::PopupContext context;
    context.SetText("Is this OK?").SetButton(Project::Screens::ButtonData([] {}).SetTitle("Title"));
    Project::Screens::Popup::PopupFactory::Instantiate(context);
}

}  // namespace Check::Screens::Popup
