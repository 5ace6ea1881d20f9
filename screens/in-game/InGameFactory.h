#pragma once

#include "core/model-view/IModel.h"
#include "screens/in-game/InGameContext.h"

namespace Project::Screens::InGame {

// Opens the in-game HUD and records it in the screen history.
class InGameFactory {
public:
    // The HUD's view; it belongs to the scene. The context is not handed to the view.
    static Tavel::Core::IModel* Instantiate(const InGameContext& context);
};

}  // namespace Project::Screens::InGame
