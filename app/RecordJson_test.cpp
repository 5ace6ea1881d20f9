/*
 * Pins the exact JSON text that RecordJson writes for the app's records, and what it accepts or
 * refuses when that text comes back. The first tests compare whole strings, so key spelling, field
 * order and spacing are part of what is checked. The later ones go through Read, where an absent
 * field keeps its default while a wrong type, a number out of range or broken text ends in
 * RecordFormatError. The error text begins with the record's type name and the path to the field,
 * and the tests compare that beginning.
 */
#include "app/RecordJson.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <random>

#include "app/DebugData.h"
#include "app/LocalData.h"
#include "app/PlayerData.h"
#include "app/PreferenceData.h"
#include "app/StageResultData.h"

namespace Project {
namespace {

TEST(RecordJsonTest, DefaultRecordsAreWrittenCompactInDeclarationOrder) {
    EXPECT_EQ(RecordJson::Write(LocalData{}), R"({"stage":1,"currentChar":0,"unlockedChar":[0]})");
    EXPECT_EQ(RecordJson::Write(PreferenceData{}),
              R"({"musicVolume":1,"soundVolume":1,"hapticVibration":true,"mainMenuIndex":0})");
    EXPECT_EQ(RecordJson::Write(PlayerData{}),
              R"({"musicVolume":1,"soundVolume":1,"hapticVibration":true,"stageResults":[]})");
    EXPECT_EQ(RecordJson::Write(DebugData{}),
              R"({"debugMode":false,"skipTutotials":false,"minimumStage":false,)"
              R"("hasLotsOfMoney":false,"unlockAllTowers":false,"unlockAllStages":false})");
}

TEST(RecordJsonTest, NestedRecordsStringsAndNullRoundTrip) {
    PlayerData player;
    player.musicVolume = 0.3f;
    player.hapticVibration = false;
    // Covers both states of the optional ID: a string with quotes, a newline and a two-byte UTF-8
    // character, and no string at all, which must come back as nullopt and not as an empty string.
    player.stageResults = {{"day \"1\"\n\xC3\xA9", -7}, {std::nullopt, 2}};
    const std::string text = RecordJson::Write(player);
    // Quotes and the newline are expected as two-character escapes, while the UTF-8 bytes go
    // through unchanged. Those bytes stand in an ordinary literal because a raw literal would keep
    // \xC3 as four characters.
    EXPECT_EQ(text, R"({"musicVolume":0.3,"soundVolume":1,"hapticVibration":false,"stageResults":[)"
                    R"({"stageID":"day \"1\"\n)"
                    "\xC3\xA9"
                    R"(","results":-7},{"stageID":null,"results":2}]})");
    EXPECT_EQ(RecordJson::Read<PlayerData>(text), player);
}

TEST(RecordJsonTest, FloatsAreTheShortestTextThatReadsBackAsTheSameFloat) {
    // 0.1f is stored as roughly 0.10000000149, yet "0.1" is enough to find the same float again,
    // so the longer digits must not appear. Negative zero keeps its sign.
    const std::pair<float, std::string_view> known[] = {
        {0.1f, "0.1"},    {1.0f / 3.0f, "0.33333334"},      {-0.0f, "-0"},
        {1e-7f, "1e-07"}, {3.4028235e38f, "3.4028235e+38"}, {16777216.0f, "16777216"},
    };
    for (const auto& [value, text] : known) {
        PreferenceData prefs;
        prefs.musicVolume = value;
        const std::string json = RecordJson::Write(prefs);
        // The comma after the number makes the match cover the whole value: "0.1," is not found in
        // "0.10000000149,".
        EXPECT_NE(json.find("\"musicVolume\":" + std::string(text) + ","), std::string::npos)
            << json;
    }
    // A fixed seed gives the same sequence in every run, so a failure can be reproduced.
    std::mt19937 bits(12345);
    for (int i = 0; i < 20000; ++i) {
        // Taking the value from raw bits reaches tiny and huge magnitudes alike. Infinities and
        // NaN also turn up and are skipped, because Write refuses them.
        const float value = std::bit_cast<float>(static_cast<std::uint32_t>(bits()));
        if (!std::isfinite(value)) continue;
        PreferenceData prefs;
        prefs.soundVolume = value;
        const float back = RecordJson::Read<PreferenceData>(RecordJson::Write(prefs)).soundVolume;
        // Bits are compared because 0.0f == -0.0f is true, so a lost sign would pass an ordinary
        // float comparison.
        ASSERT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(value))
            << RecordJson::Write(prefs);
    }
}

TEST(RecordJsonTest, MissingFieldsKeepDefaultsAndUnknownMembersAreIgnored) {
    EXPECT_EQ(RecordJson::Read<LocalData>("{}"), LocalData{});
    // The array replaces the default list instead of extending it: the default [0] and the stored
    // [0,3] give {0, 3}, not {0, 0, 3}.
    const LocalData read =
        RecordJson::Read<LocalData>(R"({"stage":5,"coins":99,"unlockedChar":[0,3]})");
    EXPECT_EQ(read.stage, 5);
    EXPECT_EQ(read.currentChar, 0);
    EXPECT_EQ(read.unlockedChar, (std::vector<std::int32_t>{0, 3}));
    // An empty object still counts as an element, with its own fields left at their defaults.
    const PlayerData player = RecordJson::Read<PlayerData>(R"({"stageResults":[{}]})");
    ASSERT_EQ(player.stageResults.size(), 1u);
    EXPECT_EQ(player.stageResults[0], StageResultData{});
    // A float field takes an integer text, as other writers print whole numbers.
    EXPECT_EQ(RecordJson::Read<PreferenceData>(R"({"musicVolume":0})").musicVolume, 0.0f);
}

TEST(RecordJsonTest, WrongTypesAndBadTextAreDamageNamingTheField) {
    struct Case {
        std::string_view text;
        std::string_view message;
    };
    // The cases go from the outside in: text that does not parse, a root that is not an object, a
    // field of the wrong type, then an element inside an array. The two range cases lie one step
    // beyond std::int32_t, whose limits are -2147483648 and 2147483647.
    const Case local[] = {
        {"", "Project.LocalData: the stored text is not JSON"},
        {R"({"stage":1)", "Project.LocalData: the stored text is not JSON"},
        {R"({"stage":1} trailing)", "Project.LocalData: the stored text is not JSON"},
        {"[1,2]", "Project.LocalData: expected an object, got array"},
        {"null", "Project.LocalData: expected an object, got null"},
        {R"({"stage":"5"})", "Project.LocalData.stage: expected an integer, got string"},
        {R"({"stage":1.5})", "Project.LocalData.stage: expected an integer, got number"},
        {R"({"stage":2147483648})", "Project.LocalData.stage: 2147483648 is out of range"},
        {R"({"stage":-2147483649})", "Project.LocalData.stage: -2147483649 is out of range"},
        {R"({"unlockedChar":null})", "Project.LocalData.unlockedChar: expected an array, got null"},
        {R"({"unlockedChar":[0,true]})",
         "Project.LocalData.unlockedChar[1]: expected an integer, got boolean"},
    };
    for (const auto& c : local) {
        try {
            RecordJson::Read<LocalData>(c.text);
            // Reached when Read returns normally, so a text that is wrongly accepted fails the
            // test instead of passing unnoticed.
            ADD_FAILURE() << c.text << " was read";
        } catch (const RecordFormatError& e) {
            // Comparing the beginning leaves room for further detail after the expected message.
            EXPECT_TRUE(std::string_view(e.what()).starts_with(c.message))
                << c.text << " gave: " << e.what();
        }
    }
    EXPECT_THROW(RecordJson::Read<PreferenceData>(R"({"musicVolume":"loud"})"), RecordFormatError);
    // 1e39 is a valid JSON number but lies above the largest float, about 3.4e38, so it must be
    // refused rather than turned into infinity.
    EXPECT_THROW(RecordJson::Read<PreferenceData>(R"({"musicVolume":1e39})"), RecordFormatError);
    EXPECT_THROW(RecordJson::Read<PreferenceData>(R"({"hapticVibration":1})"), RecordFormatError);
    EXPECT_THROW(RecordJson::Read<PlayerData>(R"({"stageResults":[{"stageID":5}]})"),
                 RecordFormatError);
    EXPECT_THROW(RecordJson::Read<PlayerData>(R"({"stageResults":{}})"), RecordFormatError);
}

TEST(RecordJsonTest, RecordsThatJsonCannotHoldAreRefusedWhenWritten) {
    PreferenceData prefs;
    // JSON has no notation for NaN or infinity.
    prefs.musicVolume = std::numeric_limits<float>::quiet_NaN();
    EXPECT_THROW(RecordJson::Write(prefs), RecordFormatError);
    prefs.musicVolume = std::numeric_limits<float>::infinity();
    EXPECT_THROW(RecordJson::Write(prefs), RecordFormatError);
    PlayerData player;
    // The byte 0xFF occurs nowhere in valid UTF-8. The message must lead to the element and field
    // that hold it.
    player.stageResults = {{std::string("\xFF"), 0}};
    try {
        RecordJson::Write(player);
        ADD_FAILURE() << "bad UTF-8 was written";
    } catch (const RecordFormatError& e) {
        EXPECT_TRUE(
            std::string_view(e.what()).starts_with("Project.PlayerData.stageResults[0].stageID"))
            << e.what();
    }
}

TEST(RecordJsonTest, StageResultToDictionaryHoldsBothEntries) {
    const auto named = StageResultData{"s1", 4}.ToDictionary();
    ASSERT_EQ(named.size(), 2u);
    // any_cast throws when the held type differs, so these lines also check that the entries are
    // exactly std::string and std::int32_t.
    EXPECT_EQ(std::any_cast<std::string>(named.at("stageID")), "s1");
    EXPECT_EQ(std::any_cast<std::int32_t>(named.at("results")), 4);
    // at() throws for an absent key, so this shows that the entry exists and holds an empty
    // std::any.
    EXPECT_FALSE(StageResultData{}.ToDictionary().at("stageID").has_value());
}

}  // namespace
}  // namespace Project
