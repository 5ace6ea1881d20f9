#pragma once

#include <optional>
#include <string>

namespace Project {

// Why the last save of the player's progress failed, until a later one succeeds. The stage
// reports a failed save here and plays on (the held record keeps the progress, and the next
// save tries again); the title screen tells the player. Per World.
class SaveNotice {
public:
    SaveNotice() = delete;

    // Keeps `why` and writes it to standard error, whether or not logging is on: a release
    // build switches the log off, and a lost save must still be told.
    static void Report(const std::string& why);
    // A later save succeeded.
    static void Clear();
    // Waits for a save still running in the background first, so that its outcome is here.
    static const std::optional<std::string>& Message();
    // The line the player is shown.
    static std::string Text(const std::string& why);
};

}  // namespace Project
