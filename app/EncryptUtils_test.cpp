#include "app/EncryptUtils.h"

#include <gtest/gtest.h>

#include "engine/platform/Base64.h"

namespace Project {
namespace {

TEST(EncryptUtilsTest, KeyAndVectorComeFromTheBuildWithTheirSizes) {
    EXPECT_EQ(EncryptUtils::AesKey.size() * 8, static_cast<std::size_t>(EncryptUtils::KeySize));
    EXPECT_EQ(EncryptUtils::AesIV.size() * 8, static_cast<std::size_t>(EncryptUtils::BlockSize));
    for (char c : std::string(EncryptUtils::AesKey) + std::string(EncryptUtils::AesIV))
        EXPECT_TRUE(c >= ' ' && c <= '~');
}

TEST(EncryptUtilsTest, MatchesAnIndependentAesCbcPkcs7Base64Encoding) {
    // Made with: printf %s TEXT | openssl enc -aes-256-cbc -K <key hex> -iv <iv hex> | base64
    if (EncryptUtils::AesKey != "FlexRun-development-key-32bytes!" ||
        EncryptUtils::AesIV != "FlexRunDevIV-16b")
        GTEST_SKIP() << "this build is configured with its own key";
    EXPECT_EQ(EncryptUtils::Encrypt(R"({"stage":1,"currentChar":0,"unlockedChar":[0]})"),
              "RFkAu7HZoBibHqiP/S5H5XVh6BzmQrxcgqeEBnHhqNW0i3/05cF5xjBBkMPghpxO");
    EXPECT_EQ(EncryptUtils::Encrypt(""), "PCIZggfnMU0yX2WHhfp+0g==");
}

TEST(EncryptUtilsTest, RoundTripsAndEqualTextsGiveEqualStrings) {
    for (std::string_view text :
         {"", "x", R"({"stage":17})", "\xC3\xA9t\xC3\xA9 \xF0\x9F\x8F\x83", "exactly 16 bytes"}) {
        const std::string stored = EncryptUtils::Encrypt(text);
        EXPECT_EQ(EncryptUtils::Encrypt(std::string(text)), stored);
        EXPECT_EQ(EncryptUtils::Decrypt(stored), text);
        EXPECT_EQ(engine::Base64::Decode(stored).size() % 16, 0u);
    }
}

TEST(EncryptUtilsTest, DecryptFailsOnWhatIsNotAStoredString) {
    const std::string good = EncryptUtils::Encrypt("progress");
    // Whole blocks that decrypt to a last byte of 0, which is never valid PKCS#7 padding.
    engine::Aes raw;
    raw.SetIV(EncryptUtils::AesIV);
    raw.SetKey(EncryptUtils::AesKey);
    raw.SetPadding(engine::PaddingMode::None);
    const std::string badPadding =
        engine::Base64::Encode(raw.Encrypt(std::vector<std::uint8_t>(32, 0)));
    const std::string_view cases[] = {
        "",                                                 // what an absent key reads as
        "this is not base64!",                              // not Base64
        "QUJD",                                             // three bytes: not whole blocks
        std::string_view(good).substr(0, good.size() - 4),  // cut short
        badPadding,
    };
    for (std::string_view text : cases) EXPECT_ANY_THROW(EncryptUtils::Decrypt(text)) << text;
}

}  // namespace
}  // namespace Project
