/*
 * Joins two sources: the roster asset and the player's stored selection and unlocks. Lookups of a
 * character or its runner go through one checked accessor, so a bad index fails the same way
 * whichever method received it. Nothing is copied: callers get the roster's own templates, and a
 * change made through them shows in later lookups.
 */
#include "game/runner/CharacterMaster.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "app/DataManager.h"
#include "app/LocalData.h"
#include "engine/assets/Assets.h"
#include "engine/assets/AssetTraits.h"
#include "game/runner/Character.h"
#include "game/runner/RunnerView.h"

namespace {
using Store = Project::DataManager<Project::LocalData>;

Character& At(int index) {
    const auto& characters = CharacterMaster::characterStorage().characters;
    if (index < 0 || static_cast<std::size_t>(index) >= characters.size())
        throw std::out_of_range("character index " + std::to_string(index) +
                                " is outside the roster of " + std::to_string(characters.size()));
    // The entry is a reference to an object that may have gone, so it is tested apart from the
    // index; the different exception type tells the two failures apart.
    Character* c = characters[static_cast<std::size_t>(index)].get();
    if (!c) throw std::logic_error("roster entry " + std::to_string(index) + " no longer exists");
    return *c;
}
}  // namespace

const CharacterStorage& CharacterMaster::characterStorage() {
    // The asset store caches the roster in the current World, so it is loaded once and kept.
    auto storage = engine::Assets::Load<CharacterStorage>(CharacterStorage::kPath);
    if (!storage) throw engine::AssetError(std::string(CharacterStorage::kPath) + " doesn't exist");
    return *storage;
}

Character& CharacterMaster::GetCharacer(int id) {
    return At(id);
}

std::int32_t CharacterMaster::GetCurrentIndex() {
    return Store::Data().currentChar;
}

// Searches sequence numbers, not roster positions. The two agree as long as entry i carries number
// i, and a number with no roster entry is accepted.
bool CharacterMaster::CheckUnlocked(int index) {
    const auto& unlocked = Store::Data().unlockedChar;
    return std::find(unlocked.begin(), unlocked.end(), index) != unlocked.end();
}

Character& CharacterMaster::GetCurrent() {
    // The stored index is not checked when read, so a stored 5 with two entries throws here.
    return At(GetCurrentIndex());
}

Project::Game::Runner::RunnerView* CharacterMaster::GetCurrentRunner() {
    return GetCurrent().GetComponent<Project::Game::Runner::RunnerView>();
}

Project::Game::Runner::RunnerView* CharacterMaster::GetRunner(int index) {
    return At(index).GetComponent<Project::Game::Runner::RunnerView>();
}

std::int32_t CharacterMaster::GetTotal() {
    return static_cast<std::int32_t>(characterStorage().characters.size());
}
