#include "engine/assets/JsonFile.h"

#include <fstream>
#include <sstream>

#include "engine/assets/AssetTraits.h"

namespace engine {

Json ReadJsonFile(const std::filesystem::path& file) {
    const std::string fileName = file.string();
    std::ifstream in(file, std::ios::binary);
    if (!in) throw AssetError(fileName + ": cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    try {
        return Json::parse(text.str());
    } catch (const Json::exception& e) {
        throw AssetError(fileName + ": malformed JSON: " + e.what());
    }
}

}  // namespace engine
