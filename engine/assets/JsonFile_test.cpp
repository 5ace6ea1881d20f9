/*
 * Checks the JSON reader against nlohmann's parser, which serves as the reference: both get the
 * same text, and the results are compared value by value or error message by error message. The
 * texts mix plain JSON, which the fast path finishes itself, with input that makes it give up and
 * hand the whole text to Json::parse, so both routes are covered. The last test goes through a
 * real file in the temp directory to cover the AssetError wrapping.
 */
#include "engine/assets/JsonFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/assets/AssetTraits.h"

namespace engine {
namespace {

// Same values and the same kinds throughout: nlohmann's == counts 5 (unsigned) and 5 (signed)
// as equal, and the kind is what FieldReader checks.
void ExpectSameDocument(const Json& got, const Json& want, const std::string& where) {
    // A failed ASSERT leaves only this call, so an outer call goes on to compare the siblings.
    // Once it passes, one branch on got's type suits both values.
    ASSERT_EQ(got.type(), want.type()) << where;
    if (got.is_object()) {
        // Equal sizes plus every key of want found in got prove the key sets equal, so got needs
        // no second loop for extra keys.
        ASSERT_EQ(got.size(), want.size()) << where;
        for (auto it = want.begin(); it != want.end(); ++it) {
            ASSERT_TRUE(got.contains(it.key())) << where << "." << it.key();
            ExpectSameDocument(got.at(it.key()), *it, where + "." + it.key());
        }
    } else if (got.is_array()) {
        ASSERT_EQ(got.size(), want.size()) << where;
        for (std::size_t i = 0; i < got.size(); ++i)
            ExpectSameDocument(got[i], want[i], where + "[" + std::to_string(i) + "]");
    } else {
        EXPECT_EQ(got, want) << where;
    }
}

// Every text reads as nlohmann's parser reads it: the same document, or the same error.
TEST(JsonFile, ParsesEveryTextAsTheGeneralParserDoes) {
    // The fast path allows 128 levels, so it gives up at the 129th bracket and the fallback has to
    // build this document.
    const std::string deep = std::string(200, '[') + std::string(200, ']');
    const std::string texts[] = {
        // What asset files hold.
        R"({"name": "Root", "active": false, "layer": 3,
            "transform": {"position": [0, -1.5, 2e2], "scale": [1, 1, 1]},
            "components": [{"type": "Image", "color": "#ff8800", "sprite": null}],
            "children": [], "tags": {}})",
        "\t[ 1 ,\r\n2 ]  ",
        // Numbers and their kinds.
        "[0, -0, 12, -12, 1.5, -1.5e3, 1E+2, 2e-2, 0.1, 123456789.125]",
        "[18446744073709551615, -9223372036854775808]",
        "[1e-400, 5e-324, 2.2250738585072014e-308, 1.7976931348623157e308, 0.30000000000000004]",
        "18446744073709551616",  // past 64 bits: floating point
        "-9223372036854775809",
        // Strings.
        R"(["", "plain", "esc \" \\ \/ \b \f \n \r \t end", "\u00e9\ud83d\ude00"])",
        "\"caf\xc3\xa9\"",     // UTF-8
        "\xef\xbb\xbf{}",      // a byte-order mark
        R"({"a": 1, "a": {"b": 2}})",  // a repeated key keeps the last value
        "[true, false, null]",
        deep,
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 60));
        ExpectSameDocument(ParseJsonText(text), Json::parse(text), "$");
    }
}

TEST(JsonFile, MalformedTextFailsWithTheGeneralParsersError) {
    const std::string texts[] = {
        "",     " ",     "{",       "[1,]",      R"({"a": 1,})", R"({"a" 1})", "01",
        "1.",   ".5",    "-",       "1e",        "tru",          "nul",        "[1] x",
        "1e400", "// a comment\n{}", "\"tab\there\"", "\"open", R"(["\x"])", "\"\xff\"",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        std::string want;
        try {
            const Json parsed = Json::parse(text);
            ADD_FAILURE() << "nlohmann parsed " << parsed.dump();
        } catch (const Json::exception& e) {
            want = e.what();
        }
        // Still empty if nlohmann accepted the text above; with no message to compare, the whole
        // test ends here, not just this text.
        ASSERT_FALSE(want.empty());
        try {
            const Json parsed = ParseJsonText(text);
            ADD_FAILURE() << "parsed " << parsed.dump();
        } catch (const Json::exception& e) {
            // The full message includes the error position, so it matches only if the fallback
            // parses from the start of the text.
            EXPECT_EQ(std::string(e.what()), want);
        }
    }
}

TEST(JsonFile, ReadingAFileNamesItInErrors) {
    const auto file = std::filesystem::temp_directory_path() / "flexrun_jsonfile_test.json";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next line reads it.
    std::ofstream(file) << R"({"ok": [1, 2.5, "three"]})";
    EXPECT_EQ(ReadJsonFile(file)["ok"][1].get<double>(), 2.5);
    // Opening the file again truncates it, leaving only the broken text.
    std::ofstream(file) << R"({"ok": [1, 2.5,)";
    try {
        const Json read = ReadJsonFile(file);
        ADD_FAILURE() << "read a truncated file: " << read.dump();
    } catch (const AssetError& e) {
        EXPECT_NE(std::string(e.what()).find(file.string() + ": malformed JSON"),
                  std::string::npos)
            << e.what();
    }
    std::filesystem::remove(file);
    EXPECT_THROW(static_cast<void>(ReadJsonFile(file).size()), AssetError);
}

}  // namespace
}  // namespace engine
