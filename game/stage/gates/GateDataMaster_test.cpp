/*
 * Checks the catalogue lookups against gate assets written to a temporary folder, then against the
 * assets the game ships. The first three tests build a GateFolder, which makes its own directory
 * the asset root, and add files before querying; the last two set no root of their own. Each test
 * creates its World before it touches the assets.
 */
#include "game/stage/gates/GateDataMaster.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/loop/World.h"
#include "engine/platform/Random.h"
#include "engine/render/Sprite.h"
#include "game/stage/gates/GateData.h"

using Project::Game::Course::GateDataMaster;

namespace {

// A fresh asset root holding the given gate assets as "Prefabs/Game/Gates/<name>".
class GateFolder {
public:
    // The test name keeps the folders of different tests apart. A folder left by an aborted run is
    // cleared first, so that its files cannot enter the counts.
    explicit GateFolder(const char* test) {
        root_ = std::filesystem::temp_directory_path() / ("flexrun-gates-" + std::string(test));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "Prefabs/Game/Gates");
        engine::Assets::SetRoots({root_});
    }
    ~GateFolder() { std::filesystem::remove_all(root_); }
    void Add(const std::string& name, const char* group, int value) {
        // The stream is a temporary, so the file is flushed and closed when this statement ends,
        // before the next lookup. Names and groups go into the JSON unescaped and must hold no
        // quotes or backslashes.
        std::ofstream(root_ / "Prefabs/Game/Gates" / (name + ".asset.json"))
            << R"({"type": "GateData", "gateName": ")" << name << R"(", "muscleGroup": ")" << group
            << R"(", "value": )" << value << "}";
    }

private:
    std::filesystem::path root_;
};

}  // namespace

TEST(GateDataMaster, GetByTypeGivesTheFirstGainOfTheGroup) {
    engine::World world;
    GateFolder folder("bytype");
    folder.Add("A_LegMinus", "Leg", -10);
    // Only the -10 asset exists yet, and a loss is no match.
    EXPECT_EQ(GateDataMaster::GetByType(MuscleGroup::Leg), nullptr);
    folder.Add("B_LegPlus", "Leg", 10);
    // A second gain, later in path order, shows that the first match wins.
    folder.Add("C_LegPlus5", "Leg", 5);
    folder.Add("D_ArmZero", "Arm", 0);
    auto leg = GateDataMaster::GetByType(MuscleGroup::Leg);
    ASSERT_NE(leg, nullptr);
    EXPECT_EQ(leg->gateName, "B_LegPlus");
    EXPECT_EQ(GateDataMaster::GetByType(MuscleGroup::Arm), nullptr);  // 0 is no gain
    EXPECT_EQ(GateDataMaster::GetGateDatas().size(), 4u);
}

TEST(GateDataMaster, RandomPicksCoverTheCatalogueAndExceptNeverGivesTheExcluded) {
    engine::World world;
    // A fixed seed makes the 200 draws below the same on each run.
    engine::Random::InitState(3);
    GateFolder folder("random");
    folder.Add("A", "Arm", 10);
    folder.Add("B", "Leg", 10);
    folder.Add("C", "Abs", -10);
    const auto all = GateDataMaster::GetGateDatas();
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        seen.insert(GateDataMaster::RandomGates()->gateName);
        EXPECT_NE(GateDataMaster::RandomGatesExcept(all[1]), all[1]);
    }
    EXPECT_EQ(seen.size(), 3u);
}

TEST(GateDataMaster, ExceptWithNothingElseReturnsTheExcludedInsteadOfDrawingForEver) {
    engine::World world;
    GateFolder folder("single");
    folder.Add("Only", "Arm", 10);
    auto only = GateDataMaster::RandomGates();
    // The two calls read the folder separately, so this holds only if both reads give the same
    // pointer for the asset; a second copy would be drawn as a different gate.
    EXPECT_EQ(GateDataMaster::RandomGatesExcept(only), only);
}

TEST(GateDataMaster, ShippedCatalogueHasAGainForEveryDealtGroup) {
    engine::World world;
    // The obstacle generator throws when it deals a group that has no gain.
    for (MuscleGroup g : {MuscleGroup::Arm, MuscleGroup::Chest, MuscleGroup::Abs, MuscleGroup::Leg})
        EXPECT_NE(GateDataMaster::GetByType(g), nullptr) << static_cast<int>(g);
    EXPECT_GE(GateDataMaster::GetGateDatas().size(), 2u);
}

// Every shipped gate shows a picture, and each muscle group (and the whole body) has its own.
TEST(GateDataMaster, ShippedGatesEachShowTheirGroupsPicture) {
    engine::World world;
    std::map<MuscleGroup, const engine::Sprite*> pictures;
    for (const auto& gate : GateDataMaster::GetGateDatas()) {
        ASSERT_NE(gate->thumbnail, nullptr) << gate->gateName << " " << gate->value;
        // emplace keeps the first picture seen for a group; for later gates of that group `fresh`
        // is false and their picture must match it.
        auto [it, fresh] = pictures.emplace(gate->muscleGroup, gate->thumbnail.get());
        if (!fresh) {
            EXPECT_EQ(it->second, gate->thumbnail.get()) << gate->gateName;
        }
    }
    std::set<const engine::Sprite*> distinct;
    for (const auto& [group, sprite] : pictures) distinct.insert(sprite);
    // Equal sizes mean that no two groups share a picture.
    EXPECT_EQ(distinct.size(), pictures.size());
    EXPECT_EQ(pictures.size(), 5u);
}
