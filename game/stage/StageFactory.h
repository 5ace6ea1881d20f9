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
    // Loads the templates and gate data a stage is built from, so that the first stage after a
    // launch finds them in the asset store rather than reading and decoding them (about 20
    // million instructions) in the frame START is tapped. What fails to load is left for the
    // stage to report when it is built.
    static void Preload();
};

}  // namespace Project::Game::Stage
