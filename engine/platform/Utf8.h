#pragma once

#include <string>
#include <string_view>

namespace engine {

namespace Utf8 {
// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past
// U+10FFFF).
bool IsValid(std::string_view bytes);
// Decodes bytes as UTF-8 the lenient way text decoders do: each byte that does not start a
// well-formed sequence becomes U+FFFD, so the result is always well-formed.
std::string Sanitize(std::string_view bytes);
}  // namespace Utf8

}  // namespace engine
