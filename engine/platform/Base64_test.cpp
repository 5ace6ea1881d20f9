/*
 * Checks Base64 encoding and strict decoding: known pairs in both directions, then a round trip
 * over the full byte range, then malformed texts that must throw Base64Error.
 */
#include "engine/platform/Base64.h"

#include <gtest/gtest.h>

#include <numeric>

namespace engine {
namespace {

TEST(Base64Test, Rfc4648VectorsBothWays) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(Base64::Encode(plain), encoded);
        const auto bytes = Base64::Decode(encoded);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), plain) << encoded;
    }
}

TEST(Base64Test, EveryByteValueRoundTripsWithTheStandardAlphabet) {
    std::vector<std::uint8_t> all(256);
    std::iota(all.begin(), all.end(), 0);
    // 256 bytes make 85 groups of three and one byte over, so this also covers a long text that
    // ends in "==": 344 characters.
    const std::string text = Base64::Encode(all);
    EXPECT_EQ(
        text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
        std::string::npos);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(Base64::Decode(text), all);
}

TEST(Base64Test, RefusesWhatIsNotBase64) {
    // The first two fail on length alone; the rest are 4 or 8 characters long, so they get past
    // that check and must be caught by the character and padding rules.
    const std::string_view cases[] = {
        "Zg=",       // length not a multiple of 4
        "Zm9v\n",    // line break
        "Zm 9",      // space
        "Zm9-",      // URL-safe alphabet
        "Z===",      // three padding characters
        "=Zm9",      // padding first
        "Zg==Zm9v",  // padding in the middle
        "Zm=v",      // padding before data
        "Zm9\xC3",   // not ASCII
    };
    for (std::string_view text : cases) EXPECT_THROW(Base64::Decode(text), Base64Error) << text;
}

}  // namespace
}  // namespace engine
