#pragma once

#include <string_view>

#include "engine/loop/World.h"
#include "engine/platform/TempDir.h"

namespace flexrun {

// A World for a run that touches no saved game and makes no sound (a replay, the shader
// warm-up): a scratch data folder, removed with it, silent audio, the start scene registered,
// and the log at warnings unless `verbose`.
class ScratchWorld {
public:
    ScratchWorld(std::string_view prefix, bool verbose);
    engine::World& world() { return world_; }

private:
    engine::World world_;
    engine::TempDir scratch_;
};

}  // namespace flexrun
