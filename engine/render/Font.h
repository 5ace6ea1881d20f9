#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/assets/AssetTraits.h"
#include "engine/render/TextAnchor.h"
#include "engine/render/Texture2D.h"

namespace engine {

// One laid-out glyph: its box in pixels (x right, y up, relative to the layout's origin) and
// its texture coordinates in the atlas (v = 0 at the top).
struct GlyphQuad {
    glm::vec2 min, max;
    glm::vec2 uvMin, uvMax;  // uvMin at the glyph's top-left
};

struct TextLayout {
    std::vector<GlyphQuad> glyphs;
    std::shared_ptr<Texture2D> atlas;  // white, coverage in alpha
    glm::vec2 size{0.0f};              // of the whole block, in pixels
};

// A TrueType font rasterised into glyph atlases, one per pixel size (made on first use).
// Covers Latin-1 (U+0020 to U+00FF); other characters show as '?'. Text is UTF-8; '\n'
// breaks lines.
class Font {
public:
    // Reads a TTF file; throws AssetError naming the file when it is missing or not a font.
    static std::shared_ptr<Font> FromFile(const std::filesystem::path& file);
    // The bundled DejaVu Sans ("Fonts/DejaVuSans" in the build's assets).
    static std::shared_ptr<Font> Default();
    ~Font();

    std::string name;

    // Lays `text` out in `box` (x, y: lower-left corner; width, height; pixels, y up) by the
    // anchor: an UpperLeft text starts at the box's top-left, a MiddleCenter one is centred.
    // A zero-sized box puts the anchor point at (x, y). With `wrap`, lines break at spaces to
    // fit the box's width. Sizes are clamped to 4..400 px.
    TextLayout Layout(std::string_view text, int pixelSize, glm::vec4 box, TextAnchor anchor,
                      bool wrap = false, float lineSpacing = 1.0f);
    // Width of one line (no breaks) and the line height, in pixels.
    glm::vec2 Measure(std::string_view text, int pixelSize);
    std::shared_ptr<Texture2D> Atlas(int pixelSize);

    // Everything one size needs; public for the .cpp's helpers.
    struct Baked;

private:
    Font() = default;
    Baked& Bake(int pixelSize);
    std::vector<std::uint8_t> ttf_;
    std::map<int, std::unique_ptr<Baked>> sizes_;
};

template <>
struct AssetTraits<Font> {
    static std::vector<std::string> Extensions() { return {".ttf"}; }
    static std::shared_ptr<Font> Load(const std::filesystem::path& file,
                                      std::string_view assetPath);
};

}  // namespace engine
