// Saved records in the exact stored form, as the preference storage holds them, so that every
// build of the game (desktop, browser) reads what another wrote and writes the same text back.
// The stored strings were made outside the game with the development key:
//   printf %s JSON | openssl enc -aes-256-cbc -K <key hex> -iv <iv hex> | base64 -w0
#include <gtest/gtest.h>

#include "app/DataManager.h"
#include "app/LocalData.h"
#include "app/PreferenceData.h"
#include "engine/loop/World.h"
#include "engine/platform/Prefs.h"

namespace Project {
namespace {

constexpr const char* kStage7 =
    "N2tRyyPURPV2Z7uq+8Ce3rvsat14ZqDS0wLrxo56SrzUxa3BWxPP2N7cOnwSc0Xyq80h8dKOp1SCpLquJEztFQ==";
constexpr const char* kStage8 =
    "vzR/5E3RvxRFGUtVU8nwf74Sl88hW1y/SVkJshOl+Peo6uI57ldxEm41cujS0uU/FwgdXret2aVT/3JCABTO/w==";
// {"musicVolume":0.3,"soundVolume":0.7,"hapticVibration":false,"mainMenuIndex":3}
constexpr const char* kQuietPreferences =
    "ZaD1J0od/zWKQ2fUhA4gr1YOLYYVtupw1IkLoos/oiiGLtibjvIc54Atm4fspM6PZJSGrfGcns8K97KOTTpcpjI5BR9Y"
    "cYD+FO1P+fd/UoM=";

struct StoredRecordTest : testing::Test {
    engine::World world;
    StoredRecordTest() {
        engine::Prefs::UseInMemory();
        if (EncryptUtils::AesKey != "FlexRun-development-key-32bytes!" ||
            EncryptUtils::AesIV != "FlexRunDevIV-16b")
            skip = true;
    }
    engine::Prefs& prefs() { return engine::Prefs::Current(); }
    bool skip = false;
};

TEST_F(StoredRecordTest, ProgressWrittenElsewhereIsReadAndTheNextDayWrittenTheSameWay) {
    if (skip) GTEST_SKIP() << "this build is configured with its own key";
    prefs().Set("Project.LocalData", kStage7);
    DataManager<LocalData>::StartRealMode();
    LocalData& data = DataManager<LocalData>::Data();
    EXPECT_EQ(data.stage, 7);
    EXPECT_EQ(data.currentChar, 2);
    EXPECT_EQ(data.unlockedChar, (std::vector<std::int32_t>{0, 1, 2}));
    ++data.stage;
    DataManager<LocalData>::Save();
    EXPECT_EQ(prefs().Get("Project.LocalData"), kStage8);
}

TEST_F(StoredRecordTest, FloatFieldsReadAndWriteTheSameText) {
    if (skip) GTEST_SKIP() << "this build is configured with its own key";
    prefs().Set("Project.PreferenceData", kQuietPreferences);
    DataManager<PreferenceData>::StartRealMode();
    const PreferenceData& data = DataManager<PreferenceData>::Data();
    EXPECT_EQ(data.musicVolume, 0.3f);
    EXPECT_EQ(data.soundVolume, 0.7f);
    EXPECT_FALSE(data.hapticVibration);
    EXPECT_EQ(data.mainMenuIndex, 3);
    prefs().Delete("Project.PreferenceData");
    DataManager<PreferenceData>::Save();
    EXPECT_EQ(prefs().Get("Project.PreferenceData"), kQuietPreferences);
}

}  // namespace
}  // namespace Project
