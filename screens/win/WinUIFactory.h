#pragma once

#include "core/model-view/IModel.h"
#include "screens/win/WinUIContext.h"

namespace Project::Screens::WinUI {

// Opens the win screen for a figure and records it in the screen history.
class WinUIFactory {
public:
    // Creates the view, hands it `context`, adds a history entry that opens it again with the
    // same context (tier -1, not persistent) and returns the view. The caller (the stage) ties
    // the screen's lifetime to its own.
    static Tavel::Core::IModel* Instantiate(const WinUIContext& context);
};

}  // namespace Project::Screens::WinUI
