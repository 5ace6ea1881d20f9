#pragma once

#include <string_view>
#include <vector>

#include "app/StageResultData.h"

namespace Project {

// Player settings and per-stage results; nothing in the game flow reads or writes it yet.
struct PlayerData {
    static constexpr std::string_view typeName = "Project.PlayerData";

    float musicVolume = 1.0f;
    float soundVolume = 1.0f;
    bool hapticVibration = true;
    std::vector<StageResultData> stageResults;

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit("musicVolume", self.musicVolume);
        visit("soundVolume", self.soundVolume);
        visit("hapticVibration", self.hapticVibration);
        visit("stageResults", self.stageResults);
    }

    friend bool operator==(const PlayerData&, const PlayerData&) = default;
};

}  // namespace Project
