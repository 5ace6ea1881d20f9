#include "engine/render/Font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <system_error>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_STROKER_H

#include "engine/assets/Assets.h"
#include "engine/platform/Platform.h"
#include "engine/platform/ProcessState.h"

namespace engine {

// The FreeType library and face; a face opened from memory reads from `bytes`, so they live
// together (one opened from a file reads the file as it needs it and keeps no copy). Shared
// with the atlases' pixel sources, which may outlive the Font.
struct Font::Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::vector<std::uint8_t> bytes;

    Face() = default;
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;
    ~Face() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

namespace {

constexpr int kFirstChar = 32;
constexpr int kCharCount = Font::kCharCount;  // U+0020 .. U+00FF
constexpr int kPadding = 2;      // empty texels round each glyph, so filtering never bleeds
// Outlines come in steps of 1/64 of the pixel size, at most a quarter of it.
constexpr int kOutlineStepsPerSize = 64;
constexpr int kMaxOutlineSteps = 16;

// Where one raster sits in the atlas and how it sits on the pen (pixels at the atlas's size,
// y up from the baseline to the raster's top).
struct GlyphBox {
    int x = 0, y = 0, w = 0, h = 0;
    float left = 0, top = 0;
};

struct Glyph {
    float advance = 0;
    GlyphBox fill, outline;
};

// One glyph's coverage before it is packed.
struct Raster {
    int w = 0, h = 0;
    float left = 0, top = 0;
    std::vector<std::uint8_t> coverage;
};

struct BakedPage {
    float ascent = 0, lineHeight = 0;
    std::vector<Glyph> glyphs;  // those outside the page's set are left empty
    Image image;
};

// Calls fn with each code point of a UTF-8 string; malformed bytes become '?'.
template <class Fn>
void ForEachCodePoint(std::string_view s, Fn&& fn) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
            fn(std::uint32_t{'?'});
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
        fn(ok ? cp : std::uint32_t{'?'});
        i += static_cast<std::size_t>(ok ? extra + 1 : 1);
    }
}

std::vector<std::uint32_t> DecodeUtf8(std::string_view s) {
    std::vector<std::uint32_t> out;
    ForEachCodePoint(s, [&](std::uint32_t cp) { out.push_back(cp); });
    return out;
}

std::size_t GlyphIndex(std::uint32_t cp) {
    if (cp < kFirstChar || cp >= kFirstChar + kCharCount) cp = '?';
    return static_cast<std::size_t>(cp - kFirstChar);
}

// Adds the glyph a code point draws with (line breaks draw nothing).
void AddGlyph(Font::GlyphSet& set, std::uint32_t cp) {
    if (cp != '\n' && cp != '\r') set.set(GlyphIndex(cp));
}

// The glyphs a text draws with.
Font::GlyphSet GlyphsOf(const std::vector<std::uint32_t>& codePoints) {
    Font::GlyphSet set;
    for (std::uint32_t cp : codePoints) AddGlyph(set, cp);
    return set;
}

// The same, straight from UTF-8, without making the list of code points.
Font::GlyphSet GlyphsOf(std::string_view text) {
    Font::GlyphSet set;
    ForEachCodePoint(text, [&](std::uint32_t cp) { AddGlyph(set, cp); });
    return set;
}

// What a new atlas holds beside the glyphs first asked for: the space, the digits (so a counter
// never has its atlas made again) and '?', which stands in for what the font lacks.
Font::GlyphSet StarterGlyphs() {
    Font::GlyphSet set;
    for (char c : std::string_view(" 0123456789?")) set.set(GlyphIndex(static_cast<std::uint32_t>(c)));
    return set;
}

// The first remakes of an atlas add only what is missing: a new stage lays out a dozen labels
// in one frame, each bringing a glyph or two, and remaking a small atlas a few times costs less
// than drawing all 224 once. From this many on, a missing glyph brings its whole block (below),
// so texts that keep bringing new characters stop costing remakes after a few more, and no
// remake draws much more than the texts use: all of Latin-1 with an outline takes 8 to 16 ms.
constexpr int kRemakesBeforeBlocks = 4;

// The block of Latin-1 a glyph is in: the digits, the capitals, the small letters, the other
// ASCII signs, or the rest (U+007F to U+00FF).
int BlockIndex(std::size_t glyph) {
    const auto cp = static_cast<std::uint32_t>(glyph) + kFirstChar;
    if (cp >= '0' && cp <= '9') return 0;
    if (cp >= 'A' && cp <= 'Z') return 1;
    if (cp >= 'a' && cp <= 'z') return 2;
    return cp < 0x7F ? 3 : 4;
}

Font::GlyphSet BlockOf(std::size_t glyph) {
    Font::GlyphSet set;
    for (std::size_t i = 0; i < set.size(); ++i)
        if (BlockIndex(i) == BlockIndex(glyph)) set.set(i);
    return set;
}

// An atlas's bytes on the GPU: one a texel.
std::size_t TexelCount(const Texture2D& atlas) {
    return static_cast<std::size_t>(atlas.width()) * static_cast<std::size_t>(atlas.height());
}

// The atlas size a text of `pixelSize` is scaled from: the smallest at or above it.
int AtlasSizeFor(int pixelSize) {
    for (int s : Font::kAtlasSizes)
        if (s >= pixelSize) return s;
    return Font::kAtlasSizes.back();
}

// Which atlas a text of `pixelSize` with an outline of `steps` is drawn from: its size, steps.
std::pair<int, int> AtlasKey(int pixelSize, int steps) {
    return {AtlasSizeFor(std::clamp(pixelSize, 4, 400)), steps};
}

// The outline in steps of its atlas, from its width in proportion to the size asked for.
int OutlineSteps(float outline, int pixelSize) {
    if (!(outline > 0.0f) || pixelSize <= 0) return 0;
    const float steps = outline / static_cast<float>(pixelSize) * kOutlineStepsPerSize;
    return std::clamp(static_cast<int>(std::lround(steps)), 1, kMaxOutlineSteps);
}

Raster FromBitmap(const FT_Bitmap& b, int left, int top, int limit) {
    Raster r;
    if (b.pixel_mode != FT_PIXEL_MODE_GRAY || b.buffer == nullptr) return r;
    const int w = static_cast<int>(b.width), h = static_cast<int>(b.rows);
    // A damaged outline can claim a huge box; such a glyph is left out.
    if (w <= 0 || h <= 0 || w > limit || h > limit) return r;
    r.w = w;
    r.h = h;
    r.left = static_cast<float>(left);
    r.top = static_cast<float>(top);
    r.coverage.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    const int pitch = b.pitch;
    for (int y = 0; y < h; ++y) {
        const unsigned char* row = pitch >= 0
                                       ? b.buffer + static_cast<std::ptrdiff_t>(y) * pitch
                                       : b.buffer + static_cast<std::ptrdiff_t>(h - 1 - y) * -pitch;
        std::copy(row, row + w, r.coverage.begin() + static_cast<std::ptrdiff_t>(y) * w);
    }
    return r;
}

// The glyph widened by the stroker's outer border, or nothing when FreeType cannot stroke it.
Raster StrokedRaster(FT_GlyphSlot slot, FT_Stroker stroker, int limit) {
    Raster r;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return r;
    FT_Glyph glyph = nullptr;
    if (FT_Get_Glyph(slot, &glyph) != 0) return r;
    if (FT_Glyph_StrokeBorder(&glyph, stroker, 0, 1) == 0 &&
        FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
        const auto* bg = reinterpret_cast<FT_BitmapGlyph>(glyph);
        r = FromBitmap(bg->bitmap, bg->left, bg->top, limit);
    }
    FT_Done_Glyph(glyph);
    return r;
}

// Rasterises the glyphs of `set` ('?' always among them) at `size` pixels (ascent to descent),
// also widened by `outlineSteps` / 64 of the size when above 0, and packs them into one atlas.
// Only the glyphs asked for are drawn: stroking an outline is the costly part, and a page of
// outlined labels needs a few dozen of the 224. The same arguments give the same atlas, so the
// pixels can be made again after the renderer frees them.
BakedPage BakePage(Font::Face& f, int size, int outlineSteps, Font::GlyphSet set) {
    set.set(GlyphIndex('?'));
    BakedPage page;
    page.glyphs.resize(kCharCount);
    FT_Face face = f.face;
    // `size` spans ascent to descent. Metrics far from the em (a damaged font) are replaced by
    // ordinary ones, so that they cannot blow the glyphs up to huge rasters.
    const float em = face->units_per_EM;
    float ascender = face->ascender, descender = face->descender;
    float lineGap = static_cast<float>(face->height) - (ascender - descender);
    if (!(ascender - descender >= em * 0.5f && ascender - descender <= em * 3.0f)) {
        ascender = em * 0.8f;
        descender = -em * 0.2f;
    }
    if (!(lineGap >= 0.0f && lineGap <= em)) lineGap = 0.0f;
    const float unitsToPx = static_cast<float>(size) / (ascender - descender);
    page.ascent = ascender * unitsToPx;
    page.lineHeight = (ascender - descender + lineGap) * unitsToPx;
    const FT_Long emPixels26 =
        std::max<FT_Long>(64, std::lround(static_cast<float>(face->units_per_EM) * unitsToPx * 64));
    if (FT_Set_Char_Size(face, 0, emPixels26, 72, 72) != 0) {
        page.image = Image(1, 1);
        return page;
    }
    FT_Stroker stroker = nullptr;
    if (outlineSteps > 0 && FT_Stroker_New(f.library, &stroker) == 0)
        FT_Stroker_Set(stroker, static_cast<FT_Fixed>(outlineSteps) * size,
                       FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
    const int limit = size * 4 + 64;

    std::vector<Raster> fills(kCharCount), outlines(kCharCount);
    std::vector<bool> present(kCharCount, false);
    for (int i = 0; i < kCharCount; ++i) {
        if (!set.test(static_cast<std::size_t>(i))) continue;
        const FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(kFirstChar + i));
        if (index == 0) continue;
        if (FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) continue;
        FT_GlyphSlot slot = face->glyph;
        // A damaged outline can claim a huge box; it is left out before FreeType rasterises it.
        if (slot->format != FT_GLYPH_FORMAT_OUTLINE) continue;
        FT_BBox box{};
        FT_Outline_Get_CBox(&slot->outline, &box);
        const FT_Pos boxLimit = static_cast<FT_Pos>(limit) * 64;
        if (box.xMax - box.xMin > boxLimit || box.yMax - box.yMin > boxLimit) continue;
        const float advance = static_cast<float>(slot->linearHoriAdvance) / 65536.0f;
        if (!std::isfinite(advance) || advance < 0 || advance > static_cast<float>(limit)) continue;
        page.glyphs[static_cast<std::size_t>(i)].advance = advance;
        present[static_cast<std::size_t>(i)] = true;
        if (stroker) outlines[static_cast<std::size_t>(i)] = StrokedRaster(slot, stroker, limit);
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0)
            fills[static_cast<std::size_t>(i)] =
                FromBitmap(slot->bitmap, slot->bitmap_left, slot->bitmap_top, limit);
    }
    if (stroker) FT_Stroker_Done(stroker);

    // Shelf packing, tallest rasters first, into a width that makes the atlas about square.
    struct Item {
        const Raster* raster;
        GlyphBox* box;
    };
    std::vector<Item> order;
    std::size_t area = 0;
    int widest = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(kCharCount); ++i) {
        Glyph& g = page.glyphs[i];
        for (const Item item : {Item{&fills[i], &g.fill}, Item{&outlines[i], &g.outline}}) {
            const Raster& r = *item.raster;
            if (r.w <= 0) continue;
            order.push_back(item);
            area +=
                static_cast<std::size_t>(r.w + kPadding) * static_cast<std::size_t>(r.h + kPadding);
            widest = std::max(widest, r.w + 2 * kPadding);
        }
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const Item& a, const Item& b) { return a.raster->h > b.raster->h; });
    int width = 64;
    while (static_cast<std::size_t>(width) * static_cast<std::size_t>(width) < area * 5 / 4 &&
           width < 4096)
        width *= 2;
    while (width < widest) width *= 2;  // a power of two, as the shape of texture below says
    int x = kPadding, y = kPadding, shelf = 0;
    for (const Item& item : order) {
        const Raster& r = *item.raster;
        if (x + r.w + kPadding > width) {
            x = kPadding;
            y += shelf + kPadding;
            shelf = 0;
        }
        *item.box = {x, y, r.w, r.h, r.left, r.top};
        x += r.w + kPadding;
        shelf = std::max(shelf, r.h);
    }
    // Rows in fours, and never a power of two: the width always is one, so every atlas is the
    // same shape of texture to the renderer, which on a software rasteriser keeps a copy of
    // its UI program per shape and compiles one for a new shape the first time it draws it.
    int height = std::max(4, (y + shelf + kPadding + 3) / 4 * 4);
    while ((height & (height - 1)) == 0) height += 4;
    page.image = Image(width, height);
    for (std::size_t i = 0; i < page.image.rgba.size(); i += 4)
        page.image.rgba[i] = page.image.rgba[i + 1] = page.image.rgba[i + 2] = 255;
    for (const Item& item : order) {
        const Raster& r = *item.raster;
        const GlyphBox& b = *item.box;
        for (int ry = 0; ry < r.h; ++ry)
            for (int rx = 0; rx < r.w; ++rx)
                page.image.Pixel(b.x + rx, b.y + ry)[3] =
                    r.coverage[static_cast<std::size_t>(ry) * static_cast<std::size_t>(r.w) +
                               static_cast<std::size_t>(rx)];
    }
    // Characters the font lacks (or could not draw) show as '?'.
    const std::size_t question = GlyphIndex('?');
    for (std::size_t i = 0; i < static_cast<std::size_t>(kCharCount); ++i)
        if (set.test(i) && !present[i] && i != question) page.glyphs[i] = page.glyphs[question];
    return page;
}

struct DefaultFontSlot {
    std::shared_ptr<Font> font;
};

constexpr const char* kDefaultPath = "Fonts/DejaVuSans";

}  // namespace

// One atlas: the glyphs' metrics at its size and the texture they are drawn from.
struct Font::Page {
    int size = 0;
    float ascent = 0, lineHeight = 0;
    std::vector<Glyph> glyphs;
    GlyphSet drawn;  // the glyphs in `atlas`; the others are empty in `glyphs`
    int made = 0;    // how many times the atlas has been made, growing its set
    std::shared_ptr<Texture2D> atlas;
    std::uint64_t lastUse = 0;
};

Font::Font() = default;
Font::~Font() = default;

namespace {

// A face whose library has started; throws AssetError naming `what` otherwise.
std::shared_ptr<Font::Face> StartFace(const std::string& what) {
    auto face = std::make_shared<Font::Face>();
    if (FT_Init_FreeType(&face->library) != 0) {
        face->library = nullptr;
        throw AssetError("Font '" + what + "' cannot be read: the font library did not start");
    }
    return face;
}

}  // namespace

std::shared_ptr<Font> Font::FromFile(const std::filesystem::path& file) {
    const std::string what = file.string();
    {
        std::ifstream in(file, std::ios::binary);
        if (!in) throw AssetError("Font '" + what + "' cannot be opened");
    }
    // FreeType reads the file itself, only the tables it needs, so no copy of the whole file
    // stays in memory beside the face.
    std::shared_ptr<Face> face = StartFace(what);
    if (const FT_Error error = FT_New_Face(face->library, file.c_str(), 0, &face->face)) {
        face->face = nullptr;
        if (error == FT_Err_Cannot_Open_Resource)
            throw AssetError("Font '" + what + "' cannot be read");
        throw AssetError("Font '" + what + "' is not a TrueType or OpenType font");
    }
    std::shared_ptr<Font> font = Checked(std::move(face), what);
    font->name = file.stem().string();
    return font;
}

std::shared_ptr<Font> Font::FromMemory(std::vector<std::uint8_t> bytes, const std::string& what) {
    std::shared_ptr<Face> face = StartFace(what);
    face->bytes = std::move(bytes);
    if (face->bytes.size() < 12 ||
        FT_New_Memory_Face(face->library, face->bytes.data(),
                           static_cast<FT_Long>(face->bytes.size()), 0, &face->face) != 0) {
        face->face = nullptr;
        throw AssetError("Font '" + what + "' is not a TrueType or OpenType font");
    }
    return Checked(std::move(face), what);
}

std::shared_ptr<Font> Font::Checked(std::shared_ptr<Face> face, const std::string& what) {
    FT_Face f = face->face;
    if (!FT_IS_SCALABLE(f) || f->num_glyphs <= 0 || f->units_per_EM == 0)
        throw AssetError("Font '" + what + "' has no scalable glyphs");
    // Damage that the table directory does not show turns up when the first glyph is drawn.
    const FT_UInt question = FT_Get_Char_Index(f, '?');
    if (question == 0) throw AssetError("Font '" + what + "' has no '?' glyph");
    if (FT_Set_Pixel_Sizes(f, 0, 32) != 0 ||
        FT_Load_Glyph(f, question, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
        FT_Render_Glyph(f->glyph, FT_RENDER_MODE_NORMAL) != 0)
        throw AssetError("Font '" + what + "' is damaged: its glyphs cannot be drawn");
    std::shared_ptr<Font> font(new Font());
    font->face_ = std::move(face);
    font->name = what;
    return font;
}

std::shared_ptr<Font> Font::Default() {
    auto& slot = ProcessState::Current().Get<DefaultFontSlot>();
    if (!slot.font) {
        std::filesystem::path file =
            Platform::AssetRoots().front() / "Fonts/DejaVuSans.ttf";
        if (!std::filesystem::exists(file))
            file = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        std::error_code ec;
        const std::filesystem::path stored = Assets::FindFile(kDefaultPath, {".ttf"});
        if (!stored.empty() && std::filesystem::equivalent(stored, file, ec))
            slot.font = Assets::Load<Font>(kDefaultPath);
        if (!slot.font) slot.font = FromFile(file);
    }
    return slot.font;
}

Font::Page& Font::PageFor(int pixelSize, int steps, const GlyphSet& wanted) {
    const auto key = AtlasKey(pixelSize, steps);
    const int size = key.first;
    auto it = pages_.find(key);
    Page* page = it != pages_.end() ? it->second.get() : nullptr;
    if (page) {
        page->lastUse = ++useClock_;
        if ((wanted & ~page->drawn).none()) return *page;
    }
    // A new atlas, or a bigger one for glyphs it lacks. Texts laid out from the old one keep
    // it (and their texture coordinates in it) until they lay out again.
    GlyphSet set = wanted | StarterGlyphs();
    if (const auto r = reserved_.find(key); r != reserved_.end()) {
        set |= r->second;
        reserved_.erase(r);
    }
    if (page) {
        set |= page->drawn;
        if (page->made >= kRemakesBeforeBlocks) {
            const GlyphSet missing = wanted & ~page->drawn;
            for (std::size_t i = 0; i < missing.size(); ++i)
                if (missing.test(i)) set |= BlockOf(i);
        }
    }
    BakedPage baked = BakePage(*face_, size, steps, set);
    auto atlas = std::make_shared<Texture2D>(std::move(baked.image), TextureFormat::Alpha8);
    atlas->name = name + " " + std::to_string(size) + "px" +
                  (steps > 0 ? " outline " + std::to_string(steps) + "/64" : "");
    atlas->SetPixelSource(
        [face = face_, size, steps, set] { return BakePage(*face, size, steps, set).image; });
    const std::size_t bytes = TexelCount(*atlas);
    // Over the budget, the least recently used atlases go (a label still drawing from one
    // keeps its texture until it lays out again).
    for (;;) {
        std::size_t kept = 0;
        auto oldest = pages_.end();
        for (auto p = pages_.begin(); p != pages_.end(); ++p) {
            if (p->second.get() == page) continue;
            kept += TexelCount(*p->second->atlas);
            if (oldest == pages_.end() || p->second->lastUse < oldest->second->lastUse) oldest = p;
        }
        if (oldest == pages_.end() || kept + bytes <= kAtlasBudgetBytes) break;
        pages_.erase(oldest);
    }
    if (!page) {
        page = pages_.emplace(key, std::make_unique<Page>()).first->second.get();
        page->size = size;
        page->lastUse = ++useClock_;
    }
    page->ascent = baked.ascent;
    page->lineHeight = baked.lineHeight;
    page->glyphs = std::move(baked.glyphs);
    page->drawn = set;
    ++page->made;
    page->atlas = std::move(atlas);
    return *page;
}

std::size_t Font::atlasBytes() const {
    std::size_t total = 0;
    for (const auto& [key, page] : pages_) total += TexelCount(*page->atlas);
    return total;
}

void Font::Reserve(std::string_view text, int pixelSize, float outline) {
    const auto key = AtlasKey(pixelSize, OutlineSteps(outline, pixelSize));
    GlyphSet wanted = GlyphsOf(text);
    if (const auto it = pages_.find(key); it != pages_.end()) wanted &= ~it->second->drawn;
    if (wanted.any()) reserved_[key] |= wanted;
}

std::shared_ptr<Texture2D> Font::Atlas(int pixelSize, float outline) {
    return PageFor(pixelSize, OutlineSteps(outline, pixelSize), {}).atlas;
}

glm::vec2 Font::Measure(std::string_view text, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 4, 400);
    const std::vector<std::uint32_t> codePoints = DecodeUtf8(text);
    const Page& p = PageFor(pixelSize, 0, GlyphsOf(codePoints));
    const float scale = static_cast<float>(pixelSize) / static_cast<float>(p.size);
    float w = 0;
    for (std::uint32_t cp : codePoints)
        if (cp != '\n') w += p.glyphs[GlyphIndex(cp)].advance;
    return {w * scale, p.lineHeight * scale};
}

TextLayout Font::Layout(std::string_view text, int pixelSize, glm::vec4 box, TextAnchor anchor,
                        bool wrap, float lineSpacing, float outline) {
    const int steps = OutlineSteps(outline, pixelSize);
    const bool outlined = steps > 0;
    pixelSize = std::clamp(pixelSize, 4, 400);
    const std::vector<std::uint32_t> codePoints = DecodeUtf8(text);
    const Page& p = PageFor(pixelSize, steps, GlyphsOf(codePoints));
    const float scale = static_cast<float>(pixelSize) / static_cast<float>(p.size);
    const auto advance = [&](std::uint32_t cp) { return p.glyphs[GlyphIndex(cp)].advance * scale; };
    // Split into lines, breaking at '\n' and, when wrapping, at the last space that fits.
    std::vector<std::vector<std::uint32_t>> lines(1);
    float lineWidth = 0;
    std::size_t lastSpace = std::string::npos;
    for (std::uint32_t cp : codePoints) {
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
    out.atlas = p.atlas;
    const float ax = TextAnchorX(anchor), ay = TextAnchorY(anchor);
    const float lineHeight = p.lineHeight * scale, ascent = p.ascent * scale;
    const float lineStep = lineHeight * lineSpacing;
    const float blockH = lineHeight + lineStep * static_cast<float>(lines.size() - 1);
    const float top = box.y + ay * box.w + (1.0f - ay) * blockH;
    const float atlasW = static_cast<float>(p.atlas->width());
    const float atlasH = static_cast<float>(p.atlas->height());
    const auto quad = [&](const GlyphBox& g, float pen, float baseline) {
        GlyphQuad q;
        q.min.x = pen + g.left * scale;
        q.max.x = q.min.x + static_cast<float>(g.w) * scale;
        q.max.y = baseline + g.top * scale;
        q.min.y = q.max.y - static_cast<float>(g.h) * scale;
        q.uvMin = {static_cast<float>(g.x) / atlasW, static_cast<float>(g.y) / atlasH};
        q.uvMax = {static_cast<float>(g.x + g.w) / atlasW, static_cast<float>(g.y + g.h) / atlasH};
        return q;
    };
    float maxW = 0;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        float w = 0;
        for (std::uint32_t cp : lines[li]) w += advance(cp);
        maxW = std::max(maxW, w);
        float pen = std::round(box.x + ax * box.z - ax * w);
        const float baseline = std::round(top - ascent - lineStep * static_cast<float>(li));
        for (std::uint32_t cp : lines[li]) {
            const Glyph& g = p.glyphs[GlyphIndex(cp)];
            if (g.fill.w > 0 || (outlined && g.outline.w > 0)) {
                out.glyphs.push_back(quad(g.fill, pen, baseline));
                if (outlined) out.outlines.push_back(quad(g.outline, pen, baseline));
            }
            pen += g.advance * scale;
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
