#pragma once

class RunnerStats;

namespace Tavel::Core {
class IModel;
}

namespace Project::Game::Stage {

// Opens the win screen for a runner's statistics and returns it (nullptr when it made none).
// The win screen belongs to the screens layer above the stage, so the stage reaches it through
// this one wiring instead of naming it: the win screen's module installs its factory here with
// a static registrar, once, before any World runs. It is code wiring, not game state.
using WinScreenOpener = Tavel::Core::IModel* (*)(RunnerStats* stats);

// Loads what opening the win screen reads (its template), so that the goal's frame only
// builds the screen; the stage calls it while it is built. Installed beside the opener.
using WinScreenPreparer = void (*)();

// Installs (or, with nullptr, removes) the opener. Main thread only.
void SetWinScreenOpener(WinScreenOpener opener);
// The installed opener, or nullptr when none is (tests of the stage alone).
WinScreenOpener GetWinScreenOpener();
// The same for the preparer.
void SetWinScreenPreparer(WinScreenPreparer preparer);
WinScreenPreparer GetWinScreenPreparer();

}  // namespace Project::Game::Stage
