#include "engine/render/Font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include <stb_truetype.h>

#include "engine/platform/ProcessState.h"

namespace engine {

struct Font::Baked {
    int pixelSize = 0;
    float ascent = 0, lineHeight = 0;
    std::vector<stbtt_bakedchar> chars;  // U+0020 .. U+00FF
    std::shared_ptr<Texture2D> atlas;
};

namespace {
constexpr int kFirstChar = 32;
constexpr int kCharCount = 224;

// Code points of a UTF-8 string; malformed bytes become '?'.
std::vector<std::uint32_t> DecodeUtf8(std::string_view s) {
    std::vector<std::uint32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
            out.push_back('?');
            ++i;
            continue;
        }
        std::uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((cc & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        out.push_back(ok ? cp : '?');
        i += static_cast<std::size_t>(ok ? extra + 1 : 1);
    }
    return out;
}

int GlyphIndex(std::uint32_t cp) {
    if (cp < kFirstChar || cp >= kFirstChar + kCharCount) cp = '?';
    return static_cast<int>(cp) - kFirstChar;
}

struct DefaultFontSlot {
    std::shared_ptr<Font> font;
};
}  // namespace

std::shared_ptr<Font> Font::FromFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw AssetError("Font '" + file.string() + "' cannot be opened");
    std::shared_ptr<Font> font(new Font());
    font->ttf_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    if (font->ttf_.size() < 12 || stbtt_GetFontOffsetForIndex(font->ttf_.data(), 0) < 0 ||
        !stbtt_InitFont(&info, font->ttf_.data(),
                        stbtt_GetFontOffsetForIndex(font->ttf_.data(), 0)))
        throw AssetError("Font '" + file.string() + "' is not a TrueType font");
    font->name = file.stem().string();
    return font;
}

std::shared_ptr<Font> Font::Default() {
    auto& slot = ProcessState::Current().Get<DefaultFontSlot>();
    if (!slot.font) {
        std::filesystem::path file =
            std::filesystem::path(FLEXRUN_BUILD_ASSETS_DIR) / "Fonts/DejaVuSans.ttf";
        if (!std::filesystem::exists(file))
            file = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        slot.font = FromFile(file);
    }
    return slot.font;
}

Font::~Font() = default;

Font::Baked& Font::Bake(int pixelSize) {
    pixelSize = std::clamp(pixelSize, 4, 400);
    auto it = sizes_.find(pixelSize);
    if (it != sizes_.end()) return *it->second;
    auto baked = std::make_unique<Baked>();
    baked->pixelSize = pixelSize;
    baked->chars.resize(kCharCount);
    const int offset = stbtt_GetFontOffsetForIndex(ttf_.data(), 0);
    stbtt_fontinfo info;
    stbtt_InitFont(&info, ttf_.data(), offset);
    const float scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(pixelSize));
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    baked->ascent = static_cast<float>(ascent) * scale;
    baked->lineHeight = static_cast<float>(ascent - descent + gap) * scale;

    int side = 128;
    std::vector<unsigned char> bitmap;
    for (;; side *= 2) {
        bitmap.assign(static_cast<std::size_t>(side) * side, 0);
        const int r =
            stbtt_BakeFontBitmap(ttf_.data(), offset, static_cast<float>(pixelSize), bitmap.data(),
                                 side, side, kFirstChar, kCharCount, baked->chars.data());
        if (r > 0 || side >= 4096) break;
    }
    Image img(side, side);
    for (std::size_t i = 0; i < bitmap.size(); ++i) {
        img.rgba[i * 4] = img.rgba[i * 4 + 1] = img.rgba[i * 4 + 2] = 255;
        img.rgba[i * 4 + 3] = bitmap[i];
    }
    baked->atlas = std::make_shared<Texture2D>(std::move(img));
    baked->atlas->name = name + " " + std::to_string(pixelSize) + "px";
    Baked& ref = *baked;
    sizes_.emplace(pixelSize, std::move(baked));
    return ref;
}

std::shared_ptr<Texture2D> Font::Atlas(int pixelSize) {
    return Bake(pixelSize).atlas;
}

glm::vec2 Font::Measure(std::string_view text, int pixelSize) {
    Baked& b = Bake(pixelSize);
    float w = 0;
    for (std::uint32_t cp : DecodeUtf8(text))
        if (cp != '\n') w += b.chars[static_cast<std::size_t>(GlyphIndex(cp))].xadvance;
    return {w, b.lineHeight};
}

TextLayout Font::Layout(std::string_view text, int pixelSize, glm::vec4 box, TextAnchor anchor,
                        bool wrap, float lineSpacing) {
    Baked& b = Bake(pixelSize);
    const auto advance = [&](std::uint32_t cp) {
        return b.chars[static_cast<std::size_t>(GlyphIndex(cp))].xadvance;
    };
    // Split into lines, breaking at '\n' and, when wrapping, at the last space that fits.
    std::vector<std::vector<std::uint32_t>> lines(1);
    float lineWidth = 0;
    std::size_t lastSpace = std::string::npos;
    for (std::uint32_t cp : DecodeUtf8(text)) {
        if (cp == '\r') continue;
        if (cp == '\n') {
            lines.emplace_back();
            lineWidth = 0;
            lastSpace = std::string::npos;
            continue;
        }
        auto& line = lines.back();
        if (wrap && box.z > 0 && lineWidth + advance(cp) > box.z && !line.empty() && cp != ' ') {
            std::vector<std::uint32_t> rest;
            if (lastSpace != std::string::npos) {
                rest.assign(line.begin() + static_cast<std::ptrdiff_t>(lastSpace) + 1, line.end());
                line.resize(lastSpace);
            }
            lines.push_back(std::move(rest));
            lineWidth = 0;
            for (std::uint32_t c : lines.back()) lineWidth += advance(c);
            lastSpace = std::string::npos;
        }
        if (cp == ' ') lastSpace = lines.back().size();
        lines.back().push_back(cp);
        lineWidth += advance(cp);
    }

    TextLayout out;
    out.atlas = b.atlas;
    const float ax = TextAnchorX(anchor), ay = TextAnchorY(anchor);
    const float lineStep = b.lineHeight * lineSpacing;
    const float blockH = b.lineHeight + lineStep * static_cast<float>(lines.size() - 1);
    const float top = box.y + ay * box.w + (1.0f - ay) * blockH;
    const float atlasSize = static_cast<float>(b.atlas->width());
    float maxW = 0;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        float w = 0;
        for (std::uint32_t cp : lines[li]) w += advance(cp);
        maxW = std::max(maxW, w);
        float pen = std::round(box.x + ax * box.z - ax * w);
        const float baseline = std::round(top - b.ascent - lineStep * static_cast<float>(li));
        for (std::uint32_t cp : lines[li]) {
            const stbtt_bakedchar& c = b.chars[static_cast<std::size_t>(GlyphIndex(cp))];
            if (c.x1 > c.x0 && c.y1 > c.y0) {
                GlyphQuad q;
                q.min.x = pen + c.xoff;
                q.max.x = q.min.x + static_cast<float>(c.x1 - c.x0);
                q.max.y = baseline - c.yoff;
                q.min.y = q.max.y - static_cast<float>(c.y1 - c.y0);
                q.uvMin = {c.x0 / atlasSize, c.y0 / atlasSize};
                q.uvMax = {c.x1 / atlasSize, c.y1 / atlasSize};
                out.glyphs.push_back(q);
            }
            pen += c.xadvance;
        }
    }
    out.size = {maxW, blockH};
    return out;
}

std::shared_ptr<Font> AssetTraits<Font>::Load(const std::filesystem::path& file,
                                              std::string_view /*assetPath*/) {
    return Font::FromFile(file);
}

}  // namespace engine
