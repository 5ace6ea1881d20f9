// Encrypts and decrypts whole buffers with AES in CBC mode through OpenSSL's EVP interface. The
// setters check lengths and store copies; both directions then share Run, which builds a new
// cipher context for each call and turns failures into CryptoError. The key size must be chosen
// before the key, whose length is checked against it, and both key and initialisation vector must
// be set before running. Each call starts again from the stored vector, so calls do not chain.
#define OPENSSL_API_COMPAT 30000
#define OPENSSL_NO_DEPRECATED
#include "engine/platform/Aes.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <array>
#include <memory>
#include <string>

namespace engine {
namespace {
// Frees the context on every way out of Run, including the throws.
struct CtxDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
struct CipherDeleter {
    void operator()(EVP_CIPHER* cipher) const { EVP_CIPHER_free(cipher); }
};
using FetchedCipher = std::unique_ptr<EVP_CIPHER, CipherDeleter>;

// The CBC cipher for a key size, fetched from the default provider once per process. Given the
// built-in EVP_aes_*_cbc objects instead, every EVP_CipherInit_ex looks the implementation up
// again, which was half the instructions of encrypting a saved record. Falls back to the
// built-in object when the fetch fails, so that setting up reports OpenSSL's own reason.
const EVP_CIPHER* CbcCipher(int keyBits) {
    // The first call fetches all three sizes, and the language makes that initialisation
    // thread-safe. A failed fetch stays as a null entry, so later calls take the fallback too.
    static const std::array<FetchedCipher, 3> fetched = {
        FetchedCipher(EVP_CIPHER_fetch(nullptr, "AES-128-CBC", nullptr)),
        FetchedCipher(EVP_CIPHER_fetch(nullptr, "AES-192-CBC", nullptr)),
        FetchedCipher(EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr))};
    const std::size_t i = keyBits == 128 ? 0 : keyBits == 192 ? 1 : 2;
    if (fetched[i]) return fetched[i].get();
    // Drops the errors left by the failed fetch, so they are not mistaken for the cause of a later
    // failure.
    ERR_clear_error();
    return i == 0 ? EVP_aes_128_cbc() : i == 1 ? EVP_aes_192_cbc() : EVP_aes_256_cbc();
}

std::span<const std::uint8_t> Bytes(std::string_view text) {
    // A view, not a copy: the text must outlive its use.
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The reason OpenSSL queued for the last failure, emptying its queue so that later calls
// start clean.
std::string OpenSslReason() {
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0) return "unknown OpenSSL failure";
    const char* reason = ERR_reason_error_string(code);
    return reason ? reason : "OpenSSL error " + std::to_string(code);
}
}  // namespace

void Aes::SetKeySize(int bits) {
    if (bits != 128 && bits != 192 && bits != 256)
        throw CryptoError("AES key size must be 128, 192 or 256 bits, not " + std::to_string(bits));
    // A key stored earlier is kept. If its length no longer fits, Run refuses it: a 32-byte key is
    // 256 bits and fails after switching to 128.
    keyBits_ = bits;
}

void Aes::SetBlockSize(int bits) {
    // Nothing is stored, since AES has just this one block size.
    if (bits != 128) throw CryptoError("AES block size is 128 bits, not " + std::to_string(bits));
}

void Aes::SetIV(std::span<const std::uint8_t> iv) {
    if (iv.size() != 16)
        throw CryptoError("AES initialisation vector must be 16 bytes, not " +
                          std::to_string(iv.size()));
    iv_.assign(iv.begin(), iv.end());
}

void Aes::SetIV(std::string_view iv) {
    // The characters are used as raw bytes, without hex or Base64 decoding, so the text must be
    // exactly 16 bytes long.
    SetIV(Bytes(iv));
}

void Aes::SetKey(std::span<const std::uint8_t> key) {
    if (key.size() * 8 != static_cast<std::size_t>(keyBits_))
        throw CryptoError("AES key must be " + std::to_string(keyBits_ / 8) + " bytes, not " +
                          std::to_string(key.size()));
    key_.assign(key.begin(), key.end());
}

void Aes::SetKey(std::string_view key) {
    SetKey(Bytes(key));
}

std::vector<std::uint8_t> Aes::Encrypt(std::span<const std::uint8_t> plain) const {
    return Run(plain, true);
}

std::vector<std::uint8_t> Aes::Decrypt(std::span<const std::uint8_t> cipher) const {
    return Run(cipher, false);
}

std::vector<std::uint8_t> Aes::Run(std::span<const std::uint8_t> input, bool encrypt) const {
    if (key_.size() * 8 != static_cast<std::size_t>(keyBits_))
        throw CryptoError("AES key is not set (or does not match the key size)");
    if (iv_.size() != 16) throw CryptoError("AES initialisation vector is not set");
    const EVP_CIPHER* cipher = CbcCipher(keyBits_);
    std::unique_ptr<EVP_CIPHER_CTX, CtxDeleter> ctx(EVP_CIPHER_CTX_new());
    if (!ctx) throw CryptoError("cannot create a cipher context: " + OpenSslReason());
    if (EVP_CipherInit_ex(ctx.get(), cipher, nullptr, key_.data(), iv_.data(), encrypt ? 1 : 0) !=
        1)
        throw CryptoError("cannot set up AES: " + OpenSslReason());
    // Without padding, encryption needs whole blocks; other lengths make the final call below
    // fail.
    EVP_CIPHER_CTX_set_padding(ctx.get(), padding_ == PaddingMode::PKCS7 ? 1 : 0);
    // PKCS7 adds at least one byte, so even an empty message encrypts to a full block and empty
    // cipher text cannot be valid. Without padding, empty input simply gives empty output.
    if (!encrypt && input.empty() && padding_ == PaddingMode::PKCS7)
        throw CryptoError("nothing to decrypt: the cipher text is empty");
    if (!encrypt && input.size() % 16 != 0)
        throw CryptoError("cipher text of " + std::to_string(input.size()) +
                          " bytes is not a whole number of AES blocks");

    // Leaves room for a full extra block: 16 bytes of input with padding become 32.
    std::vector<std::uint8_t> out(input.size() + 16);
    int written = 0;
    // EVP takes int lengths; records are tiny, but refuse what would overflow rather than
    // truncate.
    if (input.size() > static_cast<std::size_t>(INT32_MAX - 32))
        throw CryptoError("input too large for AES");
    if (EVP_CipherUpdate(ctx.get(), out.data(), &written, input.data(),
                         static_cast<int>(input.size())) != 1)
        throw CryptoError(std::string(encrypt ? "encryption" : "decryption") +
                          " failed: " + OpenSslReason());
    int tail = 0;
    // Writes the last block after what is already there; when decrypting with padding, it also
    // checks and strips the padding, so a wrong key often shows up here. Encrypting 20 bytes gives
    // 16 + 16, and decrypting those 32 gives 16 + 4.
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &tail) != 1)
        throw CryptoError(std::string(encrypt ? "encryption" : "decryption") +
                          " failed: " + OpenSslReason());
    out.resize(static_cast<std::size_t>(written + tail));
    return out;
}

}  // namespace engine
