#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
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
    // With an outline: the widened glyphs, one per entry of `glyphs` and in the same atlas,
    // drawn before every glyph in the outline colour. Empty without an outline.
    std::vector<GlyphQuad> outlines;
    std::shared_ptr<Texture2D> atlas;  // white, coverage in alpha
    glm::vec2 size{0.0f};              // of the whole block, in pixels
};

// A scalable font (TrueType or OpenType) rasterised into glyph atlases at a few fixed pixel
// sizes; a text at any other size is scaled from the nearest atlas at or above it. Text is
// drawn in Latin-1 (U+0020 to U+00FF; other characters and those the font lacks show as '?').
// An atlas holds the glyphs its texts have used so far (and the digits), with, when an outline
// is asked for, the glyphs widened by it; a text with a glyph it lacks has it made again with
// that glyph added (once made four times, with the glyph's whole block: digits, capitals,
// small letters, other ASCII signs, the rest of Latin-1). The renderer frees an atlas's
// pixels once they are on the GPU and has them made again only for a new GL context. A font
// keeps at most kAtlasBudgetBytes of atlases, dropping the least recently used beyond that.
// Text is UTF-8; '\n' breaks lines.
class Font {
public:
    // The pixel sizes atlases are made at, smallest first.
    static constexpr std::array<int, 7> kAtlasSizes = {16, 24, 32, 48, 64, 96, 128};
    static constexpr std::size_t kAtlasBudgetBytes = std::size_t{8} << 20;
    // Glyphs a font draws: U+0020 to U+00FF.
    static constexpr int kCharCount = 224;
    using GlyphSet = std::bitset<kCharCount>;

    // Reads a font file; throws AssetError naming the file when it is missing, is no font or
    // is too damaged to draw.
    static std::shared_ptr<Font> FromFile(const std::filesystem::path& file);
    // The same for bytes in memory; `what` names them in errors.
    static std::shared_ptr<Font> FromMemory(std::vector<std::uint8_t> bytes,
                                            const std::string& what);
    // The bundled DejaVu Sans ("Fonts/DejaVuSans" in the build's assets). When the asset store
    // finds that same file, this is the store's font, so texts that name it and texts that
    // fall back to the default share one set of atlases.
    static std::shared_ptr<Font> Default();
    ~Font();

    std::string name;

    // Lays `text` out in `box` (x, y: lower-left corner; width, height; pixels, y up) by the
    // anchor: an UpperLeft text starts at the box's top-left, a MiddleCenter one is centred.
    // A zero-sized box puts the anchor point at (x, y). With `wrap`, lines break at spaces to
    // fit the box's width. `outline` (pixels at this size; 0: none) also lays out the widened
    // glyphs; it is rounded to 1/64 of the size and clamped to a quarter of it, so an outline
    // in proportion to a changing size keeps its atlases. Sizes are clamped to 4..400 px.
    TextLayout Layout(std::string_view text, int pixelSize, glm::vec4 box, TextAnchor anchor,
                      bool wrap = false, float lineSpacing = 1.0f, float outline = 0.0f);
    // Has the atlas for this size and outline take `text`'s glyphs the next time it is made,
    // without making it now. A renderer that reserves every label it is about to lay out
    // makes each atlas once for them all, not once for each label that brings a new glyph.
    void Reserve(std::string_view text, int pixelSize, float outline = 0.0f);
    // Width of one line (no breaks) and the line height, in pixels.
    glm::vec2 Measure(std::string_view text, int pixelSize);
    // The atlas texts of this size (and outline) are drawn from now.
    std::shared_ptr<Texture2D> Atlas(int pixelSize, float outline = 0.0f);

    // Bytes of the atlases this font keeps (one a texel, as on the GPU), and how many there are.
    std::size_t atlasBytes() const;
    std::size_t atlasCount() const { return pages_.size(); }

    // The FreeType face and one atlas; public for the .cpp's helpers.
    struct Face;
    struct Page;

private:
    Font();
    // A font on an opened face, once its first glyph has drawn; throws AssetError naming `what`.
    static std::shared_ptr<Font> Checked(std::shared_ptr<Face> face, const std::string& what);
    // The atlas for this size and outline, made (again) when it lacks a glyph of `wanted`.
    Page& PageFor(int pixelSize, int outlineSteps, const GlyphSet& wanted);
    std::shared_ptr<Face> face_;
    // By atlas size and outline step; `useClock_` orders them by last use.
    std::map<std::pair<int, int>, std::unique_ptr<Page>> pages_;
    // Glyphs reserved for atlases (made or not) that lack them, by the same key.
    std::map<std::pair<int, int>, GlyphSet> reserved_;
    std::uint64_t useClock_ = 0;
};

template <>
struct AssetTraits<Font> {
    static std::vector<std::string> Extensions() { return {".ttf"}; }
    static std::shared_ptr<Font> Load(const std::filesystem::path& file,
                                      std::string_view assetPath);
};

}  // namespace engine
