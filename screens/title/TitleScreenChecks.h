#pragma once

#include "core/helper/Attributes.h"

namespace Check::Screens::TitleScreen {

// Opens the title screen alone. Without the start-up component the stores are not in real
// mode, so it shows day 1 and never reads or writes stored progress.
class TitleScreenChecks {
public:
    static constexpr Tavel::Core::QuickCheckAttribute kCheckMarker{};
    static void Check();
};

}  // namespace Check::Screens::TitleScreen
