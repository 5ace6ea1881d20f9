#pragma once

namespace Project::Screens::InGame {

// What the HUD is opened with; it needs nothing yet.
class InGameContext {};

}  // namespace Project::Screens::InGame
