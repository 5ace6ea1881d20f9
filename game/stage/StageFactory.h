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
    // Loads the templates, gate data and runner tints a stage is built from and prepares the
    // win screen's copy, so that START finds them ready rather than reading, decoding and
    // copying them (about 20 million instructions on the first stage after a launch) in the
    // frame it is tapped. What fails to load is left for the stage to report when it is built.
    static void Preload();
};

}  // namespace Project::Game::Stage
