/*
 * Runs a table of valid and ill-formed byte strings through IsValid and Sanitize, comparing both
 * with the expected results and checking that sanitized text is itself valid.
 */
#include "engine/platform/Utf8.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Utf8Test, ValidatesAndReplacesIllFormedBytes) {
    struct Case {
        std::string_view bytes;
        bool valid;
        std::string_view sanitized;
    };
    // Each byte of a rejected sequence yields its own U+FFFD, hence three for the surrogate. The
    // literals around \xFF are split because a hex escape would otherwise take the following "b"
    // as another digit.
    const Case cases[] = {
        {"", true, ""},
        {"Day 1", true, "Day 1"},
        {"\xC3\xA9t\xC3\xA9", true, "\xC3\xA9t\xC3\xA9"},  // été
        {"\xF0\x9F\x8F\x83", true, "\xF0\x9F\x8F\x83"},    // U+1F3C3, four bytes
        {"a\xFF"
         "b",
         false,
         "a\xEF\xBF\xBD"
         "b"},                                                            // never valid
        {"\xC0\xAF", false, "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // overlong "/"
        {"\xED\xA0\x80", false, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
        {"\xF4\x90\x80\x80", false,
         "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // past U+10FFFF
        {"x\xE2\x82", false, "x\xEF\xBF\xBD\xEF\xBF\xBD"},     // cut short
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8::IsValid(c.bytes), c.valid) << testing::PrintToString(c.bytes);
        EXPECT_EQ(Utf8::Sanitize(c.bytes), c.sanitized) << testing::PrintToString(c.bytes);
        EXPECT_TRUE(Utf8::IsValid(Utf8::Sanitize(c.bytes)));
    }
}

}  // namespace
}  // namespace engine
