#pragma once

#include <cstdint>
#include <string_view>

namespace Project {

// Settings. The game never switches its store into real mode, so it always serves these
// defaults.
struct PreferenceData {
    static constexpr std::string_view typeName = "Project.PreferenceData";

    float musicVolume = 1.0f;  // given to the sound manager as the global music volume
    float soundVolume = 1.0f;  // given to the sound manager as the global sound volume
    bool hapticVibration = true;
    std::int32_t mainMenuIndex = 0;

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit("musicVolume", self.musicVolume);
        visit("soundVolume", self.soundVolume);
        visit("hapticVibration", self.hapticVibration);
        visit("mainMenuIndex", self.mainMenuIndex);
    }

    friend bool operator==(const PreferenceData&, const PreferenceData&) = default;
};

}  // namespace Project
