#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "main/play/AutoplayBot.h"

namespace flexrun {

// How a run of the game begins in the current World: the seed of the game's one random source,
// the day to start at, and whether the bot plays or only watches (it reports each finished day
// either way).
struct GameStart {
    std::uint32_t seed = 0;
    std::optional<std::int32_t> day;  // none: the stored day
    bool autoplay = false;
    int days = AutoplayBot::kDefaultDays;  // with autoplay: days to play before the run ends
    int hitObstacles = 0;  // with autoplay: obstacles the bot runs into before dodging them
    std::function<void(const AutoplayBot::DayResult&)> onDay;  // default: print the line

    // Seeds the random source, builds the start scene, puts the day in place (in the record
    // that the start-up component has just switched to the real store; it is saved as usual,
    // after the day is won) and adds the bot. Returns the bot.
    AutoplayBot* Open() const;

    // The start scene as its author laid it out: the start-up component, the analytics
    // listener and the effect manager. Main opens the title screen when it starts.
    static void BuildStartScene();
    // A fresh seed for a run that is not a replay.
    static std::uint32_t RandomSeed();
};

}  // namespace flexrun
