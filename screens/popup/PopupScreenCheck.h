#pragma once

#include "core/helper/Attributes.h"

namespace Check::Screens::Popup {

// Preview entry: a popup asking "Is this OK?" with one button.
class PopupScreenCheck {
public:
    static void Check();
    static constexpr Tavel::Core::QuickCheckAttribute kCheckMarker{};
};

}  // namespace Check::Screens::Popup
