#pragma once

#include <filesystem>
#include <string>

#include "engine/platform/Json.h"

namespace engine {

// Reads a whole JSON asset file; throws AssetError naming the file when it cannot be read or
// is not valid JSON.
Json ReadJsonFile(const std::filesystem::path& file);
// Parses JSON text as nlohmann's parser does (the same document, the same exceptions), with a
// fast path for the plain JSON that asset files are written in.
Json ParseJsonText(const std::string& text);

}  // namespace engine
