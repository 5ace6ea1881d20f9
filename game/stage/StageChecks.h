#pragma once

#include "core/helper/Attributes.h"

namespace Check::Game::Stage {

// The stage's preview entry: opens stage 1 alone, outside the game flow. Without the start-up
// component the stores are not in real mode, so stored progress is neither read nor written.
class StageChecks {
public:
    static constexpr Tavel::Core::QuickCheckAttribute kCheckMarker{};
    static void Check();
};

}  // namespace Check::Game::Stage
