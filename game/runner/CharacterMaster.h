#pragma once

#include <cstdint>
#include <memory>

#include "game/runner/CharacterStorage.h"

class Character;
namespace Project::Game::Runner {
class RunnerView;
}

// The roster and the player's stored selection and unlocks. The roster asset is loaded on first
// use and kept for the rest of the process (the current World). Lookups index the roster
// directly: an index outside it throws std::out_of_range.
class CharacterMaster {
public:
    // The roster asset; throws engine::AssetError when it is missing.
    static const CharacterStorage& characterStorage();

    static Character& GetCharacer(int id);
    static std::int32_t GetCurrentIndex();
    // Whether the stored unlocked list holds sequence number `index`.
    static bool CheckUnlocked(int index);
    static Character& GetCurrent();
    // The selected character's runner template; nullptr when its object has no runner.
    static Project::Game::Runner::RunnerView* GetCurrentRunner();
    // Roster entry `index`'s runner template; nullptr when its object has no runner.
    static Project::Game::Runner::RunnerView* GetRunner(int index);
    static std::int32_t GetTotal();
};
