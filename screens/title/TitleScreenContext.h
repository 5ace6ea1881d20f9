#pragma once

namespace Project::Screens::TitleScreen {

// What opening the title screen needs: nothing, since it reads the day from the local record
// when its view is created. Kept so that the title screen is opened like every other screen.
struct TitleScreenContext {};

}  // namespace Project::Screens::TitleScreen
