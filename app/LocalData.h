#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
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

    // The fields whose values the game cannot play, each with what is wrong: a stage below 1,
    // a negative character index. The store treats them as damage of that field.
    static std::vector<std::pair<std::string_view, std::string>> Unplayable(const LocalData& d) {
        std::vector<std::pair<std::string_view, std::string>> out;
        if (d.stage < 1)
            out.emplace_back("stage", std::to_string(d.stage) + " is not a day (1 or more)");
        if (d.currentChar < 0)
            out.emplace_back("currentChar",
                             std::to_string(d.currentChar) + " is not a character index");
        for (std::int32_t c : d.unlockedChar)
            if (c < 0) {
                out.emplace_back("unlockedChar",
                                 std::to_string(c) + " is not a character's sequence number");
                break;
            }
        return out;
    }

    friend bool operator==(const LocalData&, const LocalData&) = default;
};

}  // namespace Project
