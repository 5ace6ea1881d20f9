#pragma once

#include <filesystem>

#include "engine/platform/Json.h"

namespace engine {

// Reads a whole JSON asset file; throws AssetError naming the file when it cannot be read or
// is not valid JSON.
Json ReadJsonFile(const std::filesystem::path& file);

}  // namespace engine
