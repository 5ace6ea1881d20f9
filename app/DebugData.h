/*
 * Holds a set of flags, all off by default, that the record store can keep and RecordJson can
 * write, read and reset through one field list.
 */
#pragma once

#include <string_view>

namespace Project {

// Debug switches; nothing in the game flow reads them.
struct DebugData {
    static constexpr std::string_view typeName = "Project.DebugData";

    bool debugMode = false;
    bool skipTutotials = false;
    bool minimumStage = false;
    bool hasLotsOfMoney = false;
    bool unlockAllTowers = false;
    bool unlockAllStages = false;

    // Self may be const or not, so one list serves both writing and reading. A flag missing here
    // still compiles but is not saved.
    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit("debugMode", self.debugMode);
        visit("skipTutotials", self.skipTutotials);
        visit("minimumStage", self.minimumStage);
        visit("hasLotsOfMoney", self.hasLotsOfMoney);
        visit("unlockAllTowers", self.unlockAllTowers);
        visit("unlockAllStages", self.unlockAllStages);
    }

    friend bool operator==(const DebugData&, const DebugData&) = default;
};

}  // namespace Project
