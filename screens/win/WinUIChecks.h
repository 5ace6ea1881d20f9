#pragma once

#include "core/helper/Attributes.h"

namespace Check::Screens::WinUI {

// Opens the win screen alone for a figure without muscles: every gauge fills to 0. There is no
// camera rig, so the photo is not available here.
class WinUIChecks {
public:
    static constexpr Tavel::Core::QuickCheckAttribute kCheckMarker{};
    static void Check();
};

}  // namespace Check::Screens::WinUI
