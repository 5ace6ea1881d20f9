/*
 * Turns text into its stored form and back: Encrypt makes the bytes valid UTF-8, encrypts them and
 * encodes the result, and Decrypt decodes, decrypts and again makes the bytes valid. Both take
 * their cipher from GetAesManaged, so the two directions cannot differ in key, vector, mode or
 * padding.
 */
#include "app/EncryptUtils.h"

#include "app/BuildSecrets.h"
#include "engine/platform/Base64.h"
#include "engine/platform/Utf8.h"

namespace Project {

// The length is the array's own size, not found by a terminating zero, so the array must hold
// exactly the 32 key characters.
const std::string_view EncryptUtils::AesKey{BuildSecrets::kAesKey, sizeof BuildSecrets::kAesKey};
const std::string_view EncryptUtils::AesIV{BuildSecrets::kAesIV, sizeof BuildSecrets::kAesIV};

engine::Aes EncryptUtils::GetAesManaged() {
    engine::Aes aes;
    aes.SetKeySize(KeySize);
    aes.SetBlockSize(BlockSize);
    aes.SetMode(engine::CipherMode::CBC);
    aes.SetIV(AesIV);
    aes.SetKey(AesKey);
    aes.SetPadding(engine::PaddingMode::PKCS7);
    return aes;
}

std::string EncryptUtils::Encrypt(std::string_view value) {
    // Our strings already hold UTF-8; ill-formed bytes are replaced as a text encoder would.
    const std::string utf8 = engine::Utf8::Sanitize(value);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(utf8.data());
    // PKCS#7 padding adds at least one byte: 16 bytes of text become 32 of cipher text, and empty
    // text becomes 16.
    return engine::Base64::Encode(GetAesManaged().Encrypt({bytes, utf8.size()}));
}

std::string EncryptUtils::Decrypt(std::string_view encryptValue) {
    const auto cipher = engine::Base64::Decode(encryptValue);
    const auto plain = GetAesManaged().Decrypt(cipher);
    return engine::Utf8::Sanitize(
        std::string_view(reinterpret_cast<const char*>(plain.data()), plain.size()));
}

}  // namespace Project
