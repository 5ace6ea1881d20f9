#pragma once

#include <filesystem>
#include <stdexcept>

#include "engine/platform/FatalFault.h"

namespace engine {

// A data directory that cannot be made or written; the message names the path.
struct DataDirError : ResourceError {
    using ResourceError::ResourceError;
};

// Where the game keeps what it saves (preferences, the analytics log): the directory set with
// SetOverride (the --data-dir option), else $XDG_DATA_HOME/flexrun, else
// ~/.local/share/flexrun. The choice belongs to the current World, so set it after creating the
// World and before the first save.
class DataDir {
public:
    // An empty path returns to the default.
    static void SetOverride(std::filesystem::path dir);
    // The directory, without touching the disk.
    static std::filesystem::path Resolve();
    // The directory, created when missing; throws DataDirError when it cannot be created or is
    // not writable.
    static std::filesystem::path Ensure();
    // True in test runs (FLEXRUN_TEST set in the environment) that set no directory: saved
    // data then stays in memory, so tests never touch the player's real saves.
    static bool InMemoryOnly();
};

}  // namespace engine
