#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// A whole file read in one go: its size first, then one read into a buffer of that size (never
// a character at a time). Empty optional when the file is missing, is not a regular file or
// cannot be read to its end; callers name the file in an error of their own kind.
std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::filesystem::path& file);
// The same as text (JSON and other text assets), bytes unchanged.
std::optional<std::string> ReadFileText(const std::filesystem::path& file);

}  // namespace engine
