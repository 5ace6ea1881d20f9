#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace engine {

// A cipher that cannot be set up or cipher text that does not decrypt (wrong length, wrong key
// or vector, bad padding).
struct CryptoError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum class CipherMode { CBC };
enum class PaddingMode { PKCS7, None };

// AES through OpenSSL. Set up like the usual managed cipher objects: sizes, mode, vector, key and
// padding, then Encrypt or Decrypt whole messages. Each call starts from the vector, so equal
// plain texts give equal cipher texts.
class Aes {
public:
    // 128, 192 or 256 bits; the key given must match.
    void SetKeySize(int bits);
    // AES has one block size; anything but 128 bits throws.
    void SetBlockSize(int bits);
    void SetMode(CipherMode mode) { mode_ = mode; }
    // 16 bytes.
    void SetIV(std::span<const std::uint8_t> iv);
    void SetIV(std::string_view iv);
    void SetKey(std::span<const std::uint8_t> key);
    void SetKey(std::string_view key);
    void SetPadding(PaddingMode padding) { padding_ = padding; }

    int keySize() const { return keyBits_; }
    int blockSize() const { return 128; }

    std::vector<std::uint8_t> Encrypt(std::span<const std::uint8_t> plain) const;
    // Throws CryptoError when the length is not a whole number of blocks (the empty text
    // included, with padding) or the padding is wrong.
    std::vector<std::uint8_t> Decrypt(std::span<const std::uint8_t> cipher) const;

private:
    std::vector<std::uint8_t> Run(std::span<const std::uint8_t> input, bool encrypt) const;

    int keyBits_ = 256;
    CipherMode mode_ = CipherMode::CBC;
    PaddingMode padding_ = PaddingMode::PKCS7;
    std::vector<std::uint8_t> key_;
    std::vector<std::uint8_t> iv_;
};

}  // namespace engine
