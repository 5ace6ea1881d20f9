/*
 * Exercises font layout, atlas reuse, the layout cache and the UI draw list through their public
 * calls, with DejaVu Sans as the sample font. Tests that compare positions or coordinates take the
 * shared default font, while those that count atlases or watch them being made again load a
 * private copy from bytes, so glyphs asked for elsewhere cannot change the result. Atlas identity
 * is checked by comparing shared pointers, glyph identity by comparing texture coordinates. Where
 * a test declares a World, it comes first and so is destroyed after the local fonts and layouts.
 */
#include "engine/render/Font.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/platform/FileBytes.h"
#include "engine/loop/World.h"
#include "engine/render/TextLayoutCache.h"
#include "engine/render/UiDrawList.h"

namespace engine {
namespace {

// Bounding box of the drawn glyphs as (left, bottom, right, top), outlines not counted. The limits
// start inverted, so the first glyph replaces both; a layout without glyphs returns them still
// inverted.
glm::vec4 Extent(const TextLayout& l) {
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (const GlyphQuad& g : l.glyphs) {
        lo = glm::min(lo, g.min);
        hi = glm::max(hi, g.max);
    }
    return {lo.x, lo.y, hi.x, hi.y};
}

TEST(Font, NineWayAlignmentPlacesTheBlockInItsBox) {
    World world;
    auto font = Font::Default();
    const glm::vec4 box(100, 200, 400, 300);  // x, y (lower-left), width, height
    struct Case {
        TextAnchor anchor;
        float ax, ay;  // where the block sits: 0 left/bottom, 0.5 centre, 1 right/top
    };
    const Case cases[] = {
        {TextAnchor::UpperLeft, 0, 1},          {TextAnchor::UpperCenter, 0.5f, 1},
        {TextAnchor::UpperRight, 1, 1},         {TextAnchor::MiddleLeft, 0, 0.5f},
        {TextAnchor::MiddleCenter, 0.5f, 0.5f}, {TextAnchor::MiddleRight, 1, 0.5f},
        {TextAnchor::LowerLeft, 0, 0},          {TextAnchor::LowerCenter, 0.5f, 0},
        {TextAnchor::LowerRight, 1, 0}};
    for (const Case& c : cases) {
        const TextLayout l = font->Layout("Day 12", 40, box, c.anchor);
        const glm::vec4 e = Extent(l);
        const float cx = (e.x + e.z) * 0.5f, cy = (e.y + e.w) * 0.5f;
        // Half the free space on each axis, the distance from the centred position to either edge.
        // Ink 120 wide in the box of 400 gives 140, so a left anchor expects its centre at 300 -
        // 140 = 160, which is 100 + 60. The vertical slack uses the block's height instead of the
        // ink's, hence the wider tolerance on cy below.
        const float slackX = (box.z - (e.z - e.x)) * 0.5f, slackY = (box.w - l.size.y) * 0.5f;
        SCOPED_TRACE(static_cast<int>(c.anchor));
        EXPECT_NEAR(cx, box.x + box.z * 0.5f + (c.ax - 0.5f) * 2 * slackX, 4.0f);
        EXPECT_NEAR(cy, box.y + box.w * 0.5f + (c.ay - 0.5f) * 2 * slackY, 8.0f);
        EXPECT_GE(e.x, box.x - 2);
        EXPECT_LE(e.z, box.x + box.z + 2);
    }
}

TEST(Font, SizeIsInPixelsAndLinesWrapInTheBoxWidth) {
    World world;
    auto font = Font::Default();
    // By the atlas sizes, 40 px text is scaled from the 48 atlas and 80 px text from the 96 one,
    // so the widths need only double to within a few pixels.
    const glm::vec2 small = font->Measure("+10", 40), big = font->Measure("+10", 80);
    EXPECT_NEAR(big.x, small.x * 2, 3.0f);
    EXPECT_NEAR(small.y, 40.0f, 1.0f);  // the size is the line height, ascent to descent
    const TextLayout one =
        font->Layout("Skinny Fat Athletic", 40, {0, 0, 0, 0}, TextAnchor::UpperLeft);
    const TextLayout wrapped =
        font->Layout("Skinny Fat Athletic", 40, {0, 0, 200, 0}, TextAnchor::UpperLeft, true);
    // Two lines should be about twice as high as one; 1.5 leaves room without letting a single
    // line pass.
    EXPECT_GT(wrapped.size.y, one.size.y * 1.5f);
    EXPECT_LE(wrapped.size.x, 200.0f);
    // The line break itself yields no glyph, so three characters give two quads.
    EXPECT_EQ(font->Layout("a\nb", 40, {}, TextAnchor::UpperLeft).glyphs.size(), 2u);
}

TEST(Font, MalformedUtf8AndUnknownCharactersShowAsQuestionMarks) {
    World world;
    auto font = Font::Default();
    const auto q = font->Layout("?", 30, {}, TextAnchor::LowerLeft).glyphs;
    const auto bad = font->Layout("\xff", 30, {}, TextAnchor::LowerLeft).glyphs;
    // U+2665 takes three bytes in UTF-8 but must show as one '?', not one for each byte.
    const auto heart = font->Layout("\xe2\x99\xa5", 30, {}, TextAnchor::LowerLeft).glyphs;
    ASSERT_EQ(bad.size(), 1u);
    ASSERT_EQ(heart.size(), 1u);
    // Equal coordinates mean the same glyph only within one atlas. All three layouts use the 32
    // atlas, and the first has already put '?' in it, so the later two give no reason to make it
    // again.
    EXPECT_EQ(bad[0].uvMin, q[0].uvMin);
    EXPECT_EQ(heart[0].uvMin, q[0].uvMin);
    EXPECT_EQ(font->Layout("\xc3\xa9", 30, {}, TextAnchor::LowerLeft).glyphs.size(), 1u);  // é
}

TEST(Font, AFileThatIsNoFontFailsWithItsName) {
    const auto file = std::filesystem::temp_directory_path() / "flexrun_not_a_font.ttf";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the font loader opens it.
    std::ofstream(file) << "hello";
    try {
        Font::FromFile(file);
        // Reached only if loading did not throw; without it a loader that accepts the text would
        // pass unnoticed.
        FAIL() << "no error";
    } catch (const AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("flexrun_not_a_font.ttf"), std::string::npos);
    }
    EXPECT_THROW(Font::FromFile("/nonexistent/font.ttf"), AssetError);
}

// Texts that name the bundled font and texts that fall back to it draw from one font, so its
// atlases are made once.
TEST(Font, DefaultIsTheAssetStoresBundledFont) {
    World world;
    const auto stored = Assets::Load<Font>("Fonts/DejaVuSans");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(Font::Default(), stored);
    EXPECT_EQ(stored->name, "DejaVuSans");
}

// The font file's bytes, from the build's assets or else from the system's font directory. The
// result is empty when neither can be read, so a caller that needs real data has to check the
// size.
std::vector<std::uint8_t> DefaultFontBytes() {
    auto bytes =
        ReadFileBytes(std::filesystem::path(FLEXRUN_BUILD_ASSETS_DIR) / "Fonts/DejaVuSans.ttf");
    if (!bytes) bytes = ReadFileBytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    return bytes.value_or(std::vector<std::uint8_t>{});
}

// Each damaged input may end in one of two ways: an AssetError that names the font, or a font that
// can draw its whole character range. Any other exception or a crash fails the test.
TEST(Font, DamagedFontsFailWithTheirNameOrDrawWithoutCrashing) {
    World world;
    const std::vector<std::uint8_t> good = DefaultFontBytes();
    ASSERT_GT(good.size(), 100000u);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases;
    // Prefixes from nothing at all up to a single missing byte, so that reading stops at different
    // depths of the file. The size check above keeps the fixed lengths within the data.
    for (std::size_t keep : {std::size_t{0}, std::size_t{4}, std::size_t{12}, std::size_t{300},
                             std::size_t{5000}, good.size() / 3, good.size() / 2, good.size() - 1})
        cases.push_back({"truncated", {good.begin(), good.begin() + static_cast<long>(keep)}});
    // The table directory intact, every table's bytes scrambled.
    std::vector<std::uint8_t> scrambled = good;
    // XOR with a non-zero constant changes every byte it touches, here one in seven from offset
    // 400 on.
    for (std::size_t i = 400; i < scrambled.size(); i += 7) scrambled[i] ^= 0x5A;
    cases.push_back({"scrambled", std::move(scrambled)});
    cases.push_back({"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!'}});
    for (Case& c : cases) {
        // The trace text is built before the bytes are moved into the font, while their size can
        // still be read.
        SCOPED_TRACE(std::string(c.what) + " " + std::to_string(c.bytes.size()));
        std::shared_ptr<Font> font;
        try {
            font = Font::FromMemory(std::move(c.bytes), "Fonts/Broken.ttf");
        } catch (const AssetError& e) {
            EXPECT_NE(std::string(e.what()).find("Fonts/Broken.ttf"), std::string::npos);
            continue;
        }
        // What loads must lay out and outline every character at every atlas size.
        std::string latin1;
        for (int cp = 0x20; cp <= 0xFF; ++cp) {
            if (cp < 0x80) {
                latin1 += static_cast<char>(cp);
            } else {
                // Code points from 0x80 up need two UTF-8 bytes: the top bits go into the lead
                // byte and the low six into the second. For 0xE9 that is 0xC0 | 3 = 0xC3, then
                // 0x80 | 0x29 = 0xA9.
                latin1 += static_cast<char>(0xC0 | (cp >> 6));
                latin1 += static_cast<char>(0x80 | (cp & 0x3F));
            }
        }
        // An outline of 3 px is 12/64 of the size at 16 px and still 1.5/64 at 128 px, so it does
        // not round away to none at any of these sizes.
        for (int px : Font::kAtlasSizes)
            font->Layout(latin1, px, {}, TextAnchor::LowerLeft, false, 1, 3);
    }
}

TEST(Font, AtlasMemoryStaysBoundedWhateverSizesTextIsDrawnAt) {
    World world;
    // A font of its own, because the counts below must not include atlases made for other users of
    // the default font.
    auto font = Font::FromMemory(DefaultFontBytes(), "DejaVuSans");
    // A pop-in: the title grows through every pixel size, then shrinks with its outline.
    for (int px = 1; px <= 400; ++px) font->Layout("Day 1000", px, {}, TextAnchor::MiddleCenter);
    const std::size_t plain = font->atlasCount();
    EXPECT_EQ(plain, Font::kAtlasSizes.size());
    // The outline is always a twelfth of the size, or 5.33/64, which rounds to 5 steps: 8 px at 96
    // and 4 px at 48 ask for the same step.
    for (int px = 400; px >= 1; --px)
        font->Layout("Day 1000", px, {}, TextAnchor::MiddleCenter, false, 1, px / 12.0f);
    // Outlines in proportion to the size share one atlas per size.
    EXPECT_EQ(font->atlasCount(), 2 * plain);
    // Any mix of widths stays within the budget.
    for (int w = 0; w < 40; w += 3)
        for (int px : {20, 50, 90, 150})
            font->Layout("+10", px, {}, TextAnchor::MiddleCenter, false, 1, static_cast<float>(w));
    // Widths above a quarter of the size are clamped, so at 20 px every width from 6 up becomes 5
    // px, or 16 steps. The larger sizes still bring many different steps, which is what puts
    // pressure on the budget.
    EXPECT_LE(font->atlasBytes(), Font::kAtlasBudgetBytes);
    // Guards against meeting the budget by keeping no atlas at all.
    EXPECT_GT(font->atlasBytes(), 0u);
}

TEST(Font, AnAtlasGainsTheGlyphsNewTextsBringAndOldLayoutsKeepTheirOwn) {
    World world;
    auto font = Font::FromMemory(DefaultFontBytes(), "DejaVuSans");
    // True when every glyph has width both on screen and in the atlas. An empty layout counts as
    // false, so a text that lost all its glyphs cannot pass. Some of the texts contain spaces, so
    // a space must not leave a quad without width.
    const auto inked = [](const TextLayout& l) {
        for (const GlyphQuad& g : l.glyphs)
            if (!(g.max.x > g.min.x && g.uvMax.x > g.uvMin.x)) return false;
        return !l.glyphs.empty();
    };
    const TextLayout first = font->Layout("Fit 10", 40, {}, TextAnchor::LowerLeft, false, 1, 3);
    // Holding this pointer keeps the first atlas alive, so a later one cannot reuse its address
    // and compare equal by accident.
    const std::shared_ptr<Texture2D> firstAtlas = first.atlas;
    // Digits come with the first atlas: a counter never makes it again.
    EXPECT_EQ(font->Layout("2345", 40, {}, TextAnchor::LowerLeft, false, 1, 3).atlas, firstAtlas);
    // New letters make it again, with every glyph drawn, measured and widened.
    const TextLayout next = font->Layout("Skinny", 40, {}, TextAnchor::LowerLeft, false, 1, 3);
    EXPECT_NE(next.atlas, firstAtlas);
    EXPECT_TRUE(inked(next));
    ASSERT_EQ(next.outlines.size(), next.glyphs.size());
    EXPECT_GT(font->Measure("Wq", 40).x, font->Measure("i", 40).x * 3);
    // The first layout still draws from the atlas its coordinates are in.
    EXPECT_TRUE(inked(first));
    EXPECT_GT(first.atlas->width(), 0);
    // An atlas made a few times takes whole blocks: a new capital brings all the capitals, a
    // new small letter all of those, and then no text of them makes it again.
    for (const char* word : {"Muscular", "Athletic", "BODY", "LEG", "CHEST", "ARM", "Quiz"})
        font->Layout(word, 40, {}, TextAnchor::LowerLeft, false, 1, 3);
    const std::shared_ptr<Texture2D> letters = font->Atlas(40, 3);
    // Z, X, V, W, j, q, w and x occur in none of the outlined texts above, so getting the same
    // atlas back proves that whole blocks were added and not just the letters used.
    const TextLayout words =
        font->Layout("ZXVW jqwxyz 789", 40, {}, TextAnchor::LowerLeft, false, 1, 3);
    EXPECT_EQ(words.atlas, letters);
    EXPECT_TRUE(inked(words));
    // Signs and the rest of Latin-1 come the same way, each block once.
    font->Layout("\xc3\xa9&", 40, {}, TextAnchor::LowerLeft, false, 1, 3);
    const std::shared_ptr<Texture2D> full = font->Atlas(40, 3);
    // Neither these accented letters nor these signs were drawn before; the é and & above must
    // have brought their blocks.
    const TextLayout rest =
        font->Layout("\xc3\xbf\xc3\xb1 %$#@!", 40, {}, TextAnchor::LowerLeft, false, 1, 3);
    EXPECT_EQ(rest.atlas, full);
    EXPECT_TRUE(inked(rest));
    EXPECT_EQ(font->atlasCount(), 2u);  // the outlined atlas, and the plain one Measure reads

    // Whatever its glyphs, an atlas is a power of two wide and not high: one shape of texture,
    // so the renderer never meets a new one in the middle of a day.
    const auto pow2 = [](int v) { return v > 0 && (v & (v - 1)) == 0; };
    for (const char* text : {"W", "Wi", "\xc3\x86\xc3\x86\xc3\x86", "ABCDEFGH", "ij", ".", "+10 BODY"})
        for (int px : {16, 24, 48, 64, 128}) {
            // A new font for each case, so the atlas shape depends on this text alone and not on
            // glyphs gathered by earlier ones.
            auto f = Font::FromMemory(DefaultFontBytes(), "DejaVuSans");
            // A sixteenth of the size is 4 outline steps at every size in the list.
            const TextLayout l = f->Layout(text, px, {}, TextAnchor::LowerLeft, false, 1, px / 16.0f);
            SCOPED_TRACE(std::string(text) + " at " + std::to_string(px));
            EXPECT_TRUE(pow2(l.atlas->width()));
            EXPECT_FALSE(pow2(l.atlas->height()));
        }
}

TEST(Font, OutlinesWidenEveryGlyphByTheirWidth) {
    World world;
    auto font = Font::Default();
    const TextLayout plain = font->Layout("+10 Ab", 64, {}, TextAnchor::LowerLeft);
    EXPECT_TRUE(plain.outlines.empty());
    const TextLayout outlined = font->Layout("+10 Ab", 64, {}, TextAnchor::LowerLeft, false, 1, 4);
    ASSERT_EQ(outlined.glyphs.size(), plain.glyphs.size());
    ASSERT_EQ(outlined.outlines.size(), outlined.glyphs.size());
    EXPECT_EQ(outlined.size, plain.size);  // an outline does not move the text
    for (std::size_t i = 0; i < outlined.glyphs.size(); ++i) {
        const GlyphQuad &g = outlined.glyphs[i], &o = outlined.outlines[i];
        // At size 64 one outline step is exactly 1 px, so the 4 px asked for are not changed by
        // rounding to steps; the tolerance is for the glyph edges.
        EXPECT_NEAR(g.min.x - o.min.x, 4.0f, 1.5f);
        EXPECT_NEAR(o.max.y - g.max.y, 4.0f, 1.5f);
        EXPECT_NEAR(o.max.x - g.max.x, 4.0f, 1.5f);
        EXPECT_EQ(g.min, plain.glyphs[i].min);
    }
}

// Changes one input of the cached layout at a time and counts how many layouts were made.
TEST(TextLayoutCache, LaysOutAgainOnlyWhenWhatTheLayoutDependsOnChanges) {
    World world;
    auto font = Font::Default();
    // The same font data in another object: the cache has to tell fonts apart even when they would
    // draw alike.
    auto other = Font::FromMemory(DefaultFontBytes(), "Copy");
    TextLayoutCache cache;
    const TextLayout& first = cache.Get(font, "+10", 40, {}, TextAnchor::MiddleCenter);
    // Copied now, because the reference points into what the cache returned and later calls to Get
    // may replace that layout.
    const std::size_t glyphs = first.glyphs.size();
    for (int frame = 0; frame < 5; ++frame)
        cache.Get(font, "+10", 40, {}, TextAnchor::MiddleCenter);
    EXPECT_EQ(cache.layoutsMade(), 1u);
    struct Change {
        const char* what;
        std::shared_ptr<Font> font;
        const char* text;
        int px;
        glm::vec2 box;
        TextAnchor anchor;
        float outline;
    };
    // The rows build on each other: each differs from the one before in just the named field, and
    // the first differs from the "+10" layout above only in its text. A reordered or inserted row
    // must keep this, or a miss no longer points to one field.
    const Change changes[] = {
        {"text", font, "-10", 40, {}, TextAnchor::MiddleCenter, 0},
        {"size", font, "-10", 41, {}, TextAnchor::MiddleCenter, 0},
        {"box", font, "-10", 41, {100, 50}, TextAnchor::MiddleCenter, 0},
        {"anchor", font, "-10", 41, {100, 50}, TextAnchor::UpperLeft, 0},
        {"outline", font, "-10", 41, {100, 50}, TextAnchor::UpperLeft, 3},
        {"font", other, "-10", 41, {100, 50}, TextAnchor::UpperLeft, 3},
    };
    std::size_t made = 1;
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        const TextLayout& l = cache.Get(c.font, c.text, c.px, c.box, c.anchor, false, 1, c.outline);
        // Exactly one new layout for the change; the identical call that follows must add none.
        EXPECT_EQ(cache.layoutsMade(), ++made);
        EXPECT_EQ(l.atlas, c.font->Atlas(c.px, c.outline));
        cache.Get(c.font, c.text, c.px, c.box, c.anchor, false, 1, c.outline);
        EXPECT_EQ(cache.layoutsMade(), made);
    }
    EXPECT_EQ(glyphs, 3u);
}

TEST(UiDrawList, CanvasesAreCollectedBySortingOrderAndTextBecomesGlyphQuads) {
    World world;
    // A canvas that draws one rectangle as wide as the screen it is given, so the result shows
    // which screen size reached it.
    struct Source : UiCanvasSource {
        int order;
        explicit Source(int o) : order(o) {}
        int canvasSortingOrder() const override { return order; }
        void BuildDrawList(UiDrawList& out, glm::ivec2 screen) override {
            out.AddRect({0, 0, static_cast<float>(screen.x), 10}, Color::red());
        }
    } top(9), bottom(2);
    UiRenderQueue& q = UiRenderQueue::Current();
    q.Register(&top);
    q.Register(&bottom);
    // Registered twice on purpose: the list count below is still two. The higher order also went
    // in first, so the ascending result cannot come from registration order.
    q.Register(&bottom);
    auto lists = q.Collect({100, 50});
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[0].sortingOrder, 2);
    EXPECT_EQ(lists[1].sortingOrder, 9);
    // Corner 2 is the one opposite the origin: the screen's width of 100 and the rectangle's
    // height of 10.
    EXPECT_EQ(lists[0].quads[0].v[2].position, glm::vec2(100, 10));
    q.Unregister(&top);
    EXPECT_EQ(q.Collect({1, 1}).size(), 1u);

    UiDrawList text;
    text.AddText(*Font::Default(), "Ok", 40, {0, 0, 100, 50}, TextAnchor::MiddleCenter,
                 Color::white());
    // Clipping starts at quad 0, and the check on quad 1 shows that it reaches the later quads
    // too.
    text.ClipFrom(0, {0, 0, 50, 50});
    ASSERT_EQ(text.quads.size(), 2u);
    EXPECT_TRUE(text.quads[1].clip);
    EXPECT_NE(text.quads[0].texture, nullptr);
}

}  // namespace
}  // namespace engine
