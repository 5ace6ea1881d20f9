#include "game/stage/WinScreenOpener.h"

namespace Project::Game::Stage {
namespace {
// Set during static initialisation by the win screen's module (or by a test), read at the
// goal. Plain process-wide code wiring: it describes what the program links, like the
// component registry, so it is not a World slot.
WinScreenOpener& Opener() {
    static WinScreenOpener opener = nullptr;
    return opener;
}
WinScreenPreparer& Preparer() {
    static WinScreenPreparer preparer = nullptr;
    return preparer;
}
}  // namespace

void SetWinScreenOpener(WinScreenOpener opener) {
    Opener() = opener;
}

WinScreenOpener GetWinScreenOpener() {
    return Opener();
}

void SetWinScreenPreparer(WinScreenPreparer preparer) {
    Preparer() = preparer;
}

WinScreenPreparer GetWinScreenPreparer() {
    return Preparer();
}

}  // namespace Project::Game::Stage
