#pragma once

#include "core/helper/Attributes.h"

namespace Check::Screens::InGame {

// Preview entry: opens the HUD alone.
class InGameChecks {
public:
    static void Check();
    static constexpr Tavel::Core::QuickCheckAttribute kCheckMarker{};
};

}  // namespace Check::Screens::InGame
