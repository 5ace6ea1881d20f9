#pragma once

#include "core/model-view/IModel.h"

namespace Project::Screens::TitleScreen {

// Opens the title screen and records it in the screen history.
class TitleScreenFactory {
public:
    // Creates the view, adds a history entry that opens it again (tier -1, not persistent) and
    // returns the view.
    static Tavel::Core::IModel* Instantiate();
};

}  // namespace Project::Screens::TitleScreen
