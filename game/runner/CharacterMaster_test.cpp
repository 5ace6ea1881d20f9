/*
 * Checks roster lookups and stored unlocks against the authored two-entry roster. A World is built
 * at the start of each test, because the roster is cached in the current one and objects are
 * created in it.
 */
#include "game/runner/CharacterMaster.h"

#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "app/DataManager.h"
#include "app/LocalData.h"
#include "engine/loop/World.h"
#include "engine/scene/GameObject.h"
#include "game/runner/Character.h"
#include "game/runner/RunnerView.h"

namespace {
using Store = Project::DataManager<Project::LocalData>;
}  // namespace

TEST(CharacterMaster, FreshDeviceSelectsTheFirstAndUnlocksOnlyIt) {
    engine::World world;
    EXPECT_EQ(CharacterMaster::GetCurrentIndex(), 0);
    EXPECT_TRUE(CharacterMaster::CheckUnlocked(0));
    EXPECT_FALSE(CharacterMaster::CheckUnlocked(1));
    EXPECT_EQ(CharacterMaster::GetTotal(), 2);
    // Compares addresses: both calls must reach the same template, not equal copies.
    EXPECT_EQ(&CharacterMaster::GetCurrent(), &CharacterMaster::GetCharacer(0));
    EXPECT_TRUE(CharacterMaster::GetCharacer(0).IsUnlocked());
    EXPECT_FALSE(CharacterMaster::GetCharacer(1).IsUnlocked());
}

TEST(CharacterMaster, RosterEntriesAreRunnerTemplatesWithAuthoredNames) {
    engine::World world;
    for (int i = 0; i < CharacterMaster::GetTotal(); ++i) {
        ASSERT_NE(CharacterMaster::GetRunner(i), nullptr) << i;
        // Number equal to position is what lets callers pass a roster index to CheckUnlocked.
        EXPECT_EQ(CharacterMaster::GetCharacer(i).characterSequenceNumber, i);
        // Rendered from the character's own model at build time.
        EXPECT_TRUE(CharacterMaster::GetCharacer(i).avatar) << i;
        EXPECT_TRUE(CharacterMaster::GetCharacer(i).beforePic) << i;
    }
    // The template keeps its authored spelling; only copies show it in upper case.
    EXPECT_EQ(CharacterMaster::GetCharacer(1).characterName, "Lena");
    EXPECT_EQ(CharacterMaster::GetCurrentRunner(), CharacterMaster::GetRunner(0));
}

TEST(CharacterMaster, IndexOutsideTheRosterFails) {
    engine::World world;
    // With two entries, 2 is the first index past the end.
    EXPECT_THROW(CharacterMaster::GetCharacer(2), std::out_of_range);
    EXPECT_THROW(CharacterMaster::GetRunner(-1), std::out_of_range);
    // Storing a bad selection raises nothing by itself; the lookups that use it fail.
    Store::Data().currentChar = 5;
    EXPECT_THROW(CharacterMaster::GetCurrent(), std::out_of_range);
    EXPECT_THROW(Project::Game::Runner::RunnerView::CreateCurrent(nullptr), std::out_of_range);
}

TEST(CharacterMaster, UnlockAddsTheSequenceNumberOnceAndSaves) {
    engine::World world;
    int saves = 0;
    Store::DataUpdated().Subscribe([&] { ++saves; });
    // A bare object with its own Character leaves the shared roster templates unchanged.
    auto* character = engine::GameObject::Create("Hero")->AddComponent<Character>();
    character->characterSequenceNumber = 3;
    EXPECT_FALSE(character->IsUnlocked());

    EXPECT_TRUE(character->Unlock());
    // The list starts as {0}, so number 3 is appended after it.
    EXPECT_EQ(Store::Data().unlockedChar, (std::vector<std::int32_t>{0, 3}));
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(character->IsUnlocked());
    // Number 3 lies outside the roster, yet passes because just the stored list is searched.
    EXPECT_TRUE(CharacterMaster::CheckUnlocked(3));

    // The repeat still returns true, but neither grows the list nor saves again.
    EXPECT_TRUE(character->Unlock());
    EXPECT_EQ(Store::Data().unlockedChar, (std::vector<std::int32_t>{0, 3}));
    EXPECT_EQ(saves, 1);
}
