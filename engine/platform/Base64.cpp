/*
 * Converts bytes to Base64 text and back by packing three bytes into a 24-bit number and splitting
 * it into four 6-bit values. Encode looks each value up in the alphabet; Decode uses the reverse
 * table, built from that same alphabet at compile time.
 */
#include "engine/platform/Base64.h"

#include <array>

namespace engine::Base64 {
namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<std::int8_t, 256> MakeDecodeTable() {
    std::array<std::int8_t, 256> table{};
    // Characters outside the alphabet, "=" included, stay at -1; 0 cannot mark them because it is
    // the value of 'A'.
    for (auto& v : table) v = -1;
    // Stops at 64 so that the string's terminating null does not become a valid character.
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    return table;
}
constexpr auto kDecode = MakeDecodeTable();
}  // namespace

std::string Encode(std::span<const std::uint8_t> bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += kAlphabet[n & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        // Missing bytes count as zero bits: "f" (0x66) gives 0x660000, whose top two 6-bit values
        // are 25 and 32, so the text is "Zg==".
        std::uint32_t n = bytes[i] << 16;
        if (rest == 2) n |= bytes[i + 1] << 8;
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += rest == 2 ? kAlphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string Encode(std::string_view bytes) {
    return Encode(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::vector<std::uint8_t> Decode(std::string_view text) {
    if (text.size() % 4 != 0)
        throw Base64Error("not Base64: length " + std::to_string(text.size()) +
                          " is not a multiple of 4");
    std::size_t padding = 0;
    // A non-empty text has at least 4 characters here, so the index size - 2 is in range.
    if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        std::uint32_t n = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            const char c = text[i + j];
            std::int8_t v = kDecode[static_cast<unsigned char>(c)];
            // Padding counts as zero bits only in the last 4 - padding onwards of the final group;
            // elsewhere "=" keeps its -1 and is refused, as in "Zm=v", where padding is 0.
            if (c == '=' && last && j >= 4 - padding) v = 0;
            if (v < 0)
                throw Base64Error("not Base64: unexpected character at offset " +
                                  std::to_string(i + j));
            n = (n << 6) | static_cast<std::uint32_t>(v);
        }
        out.push_back(static_cast<std::uint8_t>(n >> 16));
        if (!last || padding < 2) out.push_back(static_cast<std::uint8_t>(n >> 8));
        if (!last || padding < 1) out.push_back(static_cast<std::uint8_t>(n));
    }
    return out;
}

}  // namespace engine::Base64
