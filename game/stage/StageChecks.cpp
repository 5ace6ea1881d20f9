/*
 * Registers a check under the name "stage" that builds stage 1 through the stage factory and drops
 * the returned view.
 */
#include "game/stage/StageChecks.h"

#include "core/helper/QuickChecks.h"
#include "game/stage/StageContext.h"
#include "game/stage/StageFactory.h"

namespace Check::Game::Stage {

namespace {
const Tavel::Core::QuickCheckRegistrar registrar("stage", &StageChecks::Check, 2);
}

void StageChecks::Check() {
    Project::Game::Stage::StageFactory::Instantiate(Project::Game::Stage::StageContext(1));
}

}  // namespace Check::Game::Stage
