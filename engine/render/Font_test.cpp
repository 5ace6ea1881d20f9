#include "engine/render/Font.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/loop/World.h"
#include "engine/render/UiDrawList.h"

namespace engine {
namespace {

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
    const glm::vec2 small = font->Measure("+10", 40), big = font->Measure("+10", 80);
    EXPECT_NEAR(big.x, small.x * 2, 3.0f);
    EXPECT_NEAR(small.y, 40.0f, 1.0f);  // the size is the line height, ascent to descent
    const TextLayout one =
        font->Layout("Skinny Fat Athletic", 40, {0, 0, 0, 0}, TextAnchor::UpperLeft);
    const TextLayout wrapped =
        font->Layout("Skinny Fat Athletic", 40, {0, 0, 200, 0}, TextAnchor::UpperLeft, true);
    EXPECT_GT(wrapped.size.y, one.size.y * 1.5f);
    EXPECT_LE(wrapped.size.x, 200.0f);
    EXPECT_EQ(font->Layout("a\nb", 40, {}, TextAnchor::UpperLeft).glyphs.size(), 2u);
}

TEST(Font, MalformedUtf8AndUnknownCharactersShowAsQuestionMarks) {
    World world;
    auto font = Font::Default();
    const auto q = font->Layout("?", 30, {}, TextAnchor::LowerLeft).glyphs;
    const auto bad = font->Layout("\xff", 30, {}, TextAnchor::LowerLeft).glyphs;
    const auto heart = font->Layout("\xe2\x99\xa5", 30, {}, TextAnchor::LowerLeft).glyphs;
    ASSERT_EQ(bad.size(), 1u);
    ASSERT_EQ(heart.size(), 1u);
    EXPECT_EQ(bad[0].uvMin, q[0].uvMin);
    EXPECT_EQ(heart[0].uvMin, q[0].uvMin);
    EXPECT_EQ(font->Layout("\xc3\xa9", 30, {}, TextAnchor::LowerLeft).glyphs.size(), 1u);  // é
}

TEST(Font, AFileThatIsNoFontFailsWithItsName) {
    const auto file = std::filesystem::temp_directory_path() / "flexrun_not_a_font.ttf";
    std::ofstream(file) << "hello";
    try {
        Font::FromFile(file);
        FAIL() << "no error";
    } catch (const AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("flexrun_not_a_font.ttf"), std::string::npos);
    }
    EXPECT_THROW(Font::FromFile("/nonexistent/font.ttf"), AssetError);
}

TEST(UiDrawList, CanvasesAreCollectedBySortingOrderAndTextBecomesGlyphQuads) {
    World world;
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
    q.Register(&bottom);
    auto lists = q.Collect({100, 50});
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[0].sortingOrder, 2);
    EXPECT_EQ(lists[1].sortingOrder, 9);
    EXPECT_EQ(lists[0].quads[0].v[2].position, glm::vec2(100, 10));
    q.Unregister(&top);
    EXPECT_EQ(q.Collect({1, 1}).size(), 1u);

    UiDrawList text;
    text.AddText(*Font::Default(), "Ok", 40, {0, 0, 100, 50}, TextAnchor::MiddleCenter,
                 Color::white());
    text.ClipFrom(0, {0, 0, 50, 50});
    ASSERT_EQ(text.quads.size(), 2u);
    EXPECT_TRUE(text.quads[1].clip);
    EXPECT_NE(text.quads[0].texture, nullptr);
}

}  // namespace
}  // namespace engine
