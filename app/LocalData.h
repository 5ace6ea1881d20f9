#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace Project {

// The player's progress, the one record the game flow saves.
struct LocalData {
    static constexpr std::string_view typeName = "Project.LocalData";

    std::int32_t stage = 1;                     // the day to play next; one more after each win
    std::int32_t currentChar = 0;               // index of the selected character in the roster
    std::vector<std::int32_t> unlockedChar{0};  // sequence numbers of the unlocked characters

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit("stage", self.stage);
        visit("currentChar", self.currentChar);
        visit("unlockedChar", self.unlockedChar);
    }

    friend bool operator==(const LocalData&, const LocalData&) = default;
};

}  // namespace Project
