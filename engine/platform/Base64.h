#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Text that is not Base64; the message says where it went wrong.
struct Base64Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks).
namespace Base64 {
std::string Encode(std::span<const std::uint8_t> bytes);
std::string Encode(std::string_view bytes);
// Strict: the length must be a multiple of 4 and only the last one or two characters may be
// "="; whitespace and other characters are refused.
std::vector<std::uint8_t> Decode(std::string_view text);
}  // namespace Base64

}  // namespace engine
