// Feeds outside bytes to the font reader. Every input must either load or fail with
// AssetError; a loaded font must lay out every character it covers, plain and outlined, at
// atlas sizes and between them, without crashing.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/loop/World.h"
#include "engine/platform/Log.h"
#include "engine/render/Font.h"

namespace {

// Every Latin-1 character, a line break and a character no atlas holds.
std::string AllCharacters() {
    std::string s;
    for (int cp = 0x20; cp <= 0xFF; ++cp) {
        if (cp < 0x80) {
            s += static_cast<char>(cp);
        } else {
            s += static_cast<char>(0xC0 | (cp >> 6));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        }
        if (cp % 32 == 0) s += '\n';
    }
    return s + "\xe2\x99\xa5";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::World world;
    engine::LogCapture quiet;
    std::shared_ptr<engine::Font> font;
    try {
        font = engine::Font::FromMemory(std::vector<std::uint8_t>(data, data + size), "Fuzz.ttf");
    } catch (const engine::AssetError&) {
        return 0;
    }
    static const std::string text = AllCharacters();
    for (int px : {4, 40, 400}) {
        font->Layout(text, px, {0, 0, 300, 0}, engine::TextAnchor::MiddleCenter, true);
        font->Layout("+10", px, {}, engine::TextAnchor::LowerLeft, false, 1.0f, px / 8.0f);
        font->Measure(text, px);
    }
    return 0;
}
