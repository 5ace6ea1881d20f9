#pragma once

#include <string>
#include <string_view>

#include "engine/platform/Aes.h"

namespace Project {

// Turns a record's text into the stored string and back: UTF-8 bytes, AES-256-CBC with PKCS#7
// padding under the build's fixed key and vector, standard Base64. The vector is the same for
// every save, so equal texts give equal stored strings.
class EncryptUtils {
public:
    EncryptUtils() = delete;

    // The build's key and vector (FLEXRUN_AES_KEY, FLEXRUN_AES_IV): every build that is to read
    // earlier saves must be configured with the same ones. Never log them.
    static const std::string_view AesKey;  // 32 ASCII characters: the 256-bit key
    static const std::string_view AesIV;   // 16 ASCII characters: the 128-bit vector
    static constexpr int KeySize = 256;
    static constexpr int BlockSize = 128;

    static std::string Encrypt(std::string_view value);
    // Throws engine::Base64Error for text that is not Base64 and engine::CryptoError for cipher
    // text that does not decrypt (the empty string included). Bytes that are not UTF-8 come
    // back as U+FFFD.
    static std::string Decrypt(std::string_view encryptValue);

private:
    static engine::Aes GetAesManaged();
};

}  // namespace Project
