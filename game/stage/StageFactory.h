#pragma once

#include "game/stage/StageContext.h"

namespace Tavel::Core {
class IModel;
}

namespace Project::Game::Stage {

// Opens stages.
class StageFactory {
public:
    // Creates a stage view at the top level, builds it from `context` and records in the
    // screen history a function that opens the same stage again. Returns the view.
    static Tavel::Core::IModel* Instantiate(const StageContext& context);
};

}  // namespace Project::Game::Stage
