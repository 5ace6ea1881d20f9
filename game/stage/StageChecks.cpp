#include "game/stage/StageChecks.h"

#include "game/stage/StageContext.h"
#include "game/stage/StageFactory.h"

namespace Check::Game::Stage {

void StageChecks::Check() {
    Project::Game::Stage::StageFactory::Instantiate(Project::Game::Stage::StageContext(1));
}

}  // namespace Check::Game::Stage
