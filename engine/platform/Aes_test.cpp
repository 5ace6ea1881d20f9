/*
 * Checks the AES class against published CBC vectors, against its own decryption and against input
 * and settings it must refuse. Hex builds the shared key, vector and texts, and Cipher turns a key
 * and vector into a configured object for the tests that need one.
 */
#include "engine/platform/Aes.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

std::vector<std::uint8_t> Hex(std::string_view hex) {
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(
            static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}

Aes Cipher(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv,
           PaddingMode padding = PaddingMode::PKCS7) {
    Aes aes;
    // The size comes from the key's length, 32 bytes giving 256 bits, and is set before the key
    // because SetKey refuses a key that does not match the current size.
    aes.SetKeySize(static_cast<int>(key.size() * 8));
    aes.SetBlockSize(128);
    aes.SetMode(CipherMode::CBC);
    aes.SetIV(iv);
    aes.SetKey(key);
    aes.SetPadding(padding);
    return aes;
}

// NIST SP 800-38A, F.2.5 CBC-AES256.Encrypt, first two blocks.
const auto kKey = Hex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
const auto kIV = Hex("000102030405060708090a0b0c0d0e0f");
const auto kPlain = Hex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51");
const auto kCipher = Hex("f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d");

TEST(AesTest, MatchesTheNistCbcVectors) {
    const Aes raw = Cipher(kKey, kIV, PaddingMode::None);
    EXPECT_EQ(raw.Encrypt(kPlain), kCipher);
    EXPECT_EQ(raw.Decrypt(kCipher), kPlain);
}

TEST(AesTest, Pkcs7AddsAFullBlockToWholeBlocksAndRoundTripsEveryLength) {
    const Aes aes = Cipher(kKey, kIV);
    const auto padded = aes.Encrypt(kPlain);
    ASSERT_EQ(padded.size(), 48u);
    EXPECT_TRUE(std::equal(kCipher.begin(), kCipher.end(), padded.begin()));
    for (std::size_t n = 0; n <= 33; ++n) {
        // Filling n bytes with the value n makes the text look like padding itself: for n = 8 the
        // padded block holds sixteen 8s, and Decrypt must strip just eight.
        const std::vector<std::uint8_t> plain(n, static_cast<std::uint8_t>(n));
        const auto cipher = aes.Encrypt(plain);
        EXPECT_EQ(cipher.size(), (n / 16 + 1) * 16);
        EXPECT_EQ(aes.Decrypt(cipher), plain) << n;
        EXPECT_EQ(aes.Encrypt(plain), cipher) << "same vector, same cipher text";
    }
}

TEST(AesTest, CipherTextThatDoesNotDecryptThrows) {
    const Aes aes = Cipher(kKey, kIV);
    const auto good = aes.Encrypt(Hex("00112233"));
    auto otherKey = kKey;
    otherKey[0] ^= 1;
    auto lastByteFlipped = good;
    // Changing one cipher byte scrambles the whole decrypted block, so bad padding is very likely
    // rather than certain; the fixed key, vector and text make the outcome the same on every run.
    lastByteFlipped.back() ^= 0x5A;
    // The raw blocks decrypt to kPlain, whose last byte is 0x51 (81), more than the 16 that a
    // PKCS7 length can be.
    const std::pair<const char*, std::vector<std::uint8_t>> cases[] = {
        {"empty", {}},
        {"not whole blocks", std::vector<std::uint8_t>(good.begin(), good.end() - 1)},
        {"bad padding", lastByteFlipped},
        {"raw block without padding", kCipher},
    };
    for (const auto& [what, cipher] : cases) EXPECT_THROW(aes.Decrypt(cipher), CryptoError) << what;
    EXPECT_THROW(Cipher(otherKey, kIV).Decrypt(good), CryptoError) << "wrong key";
}

TEST(AesTest, RefusesSettingsAesDoesNotHave) {
    Aes aes;
    EXPECT_THROW(aes.SetKeySize(100), CryptoError);
    EXPECT_THROW(aes.SetBlockSize(256), CryptoError);
    EXPECT_THROW(aes.SetIV(std::string_view("short")), CryptoError);
    // Sixteen bytes would suit AES-128, but a new object expects 256 bits.
    EXPECT_THROW(aes.SetKey(std::string_view("sixteen-byte-key")), CryptoError) << "256-bit size";
    EXPECT_THROW(aes.Encrypt(kPlain), CryptoError) << "no key set";
}

}  // namespace
}  // namespace engine
