/*
 * Draws labels through a canvas into a UiDrawList and checks the quads that come out: their count,
 * colours, positions and texture coordinates, and the memory allocations made on the way. Each
 * test sets up a World, a screen size, a canvas and a label under it, and FillDrawList then turns
 * that scene into quads. A visible glyph gives one quad, or two with an outline, and a space gives
 * none. The tests that need a usable font skip themselves without one, because the label would
 * then draw nothing.
 */
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/Assets.h"
#include "engine/loop/World.h"
#include "engine/platform/AllocationCounter.h"
#include "engine/platform/Log.h"
#include "engine/render/Font.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTestScene.h"

namespace engine::ui {
namespace {

using testing::MakeCanvas;
using testing::MakeRect;

TEST(Text, AnOutlineIsDrawnUnderTheGlyphsInItsColourAndFadesWithTheText) {
    World world;
    SetScreenSize(540, 960);  // 0.5 px per canvas unit
    Canvas* canvas = MakeCanvas("Screen", 3);
    auto* label = MakeRect(canvas->gameObject(), "Label", {100, 400}, {400, 100})
                      ->gameObject()
                      .AddComponent<Text>();
    label->text = "Skinny";
    label->fontSize = 46;
    label->alignment = TextAnchor::MiddleCenter;
    label->color = Color(1, 1, 1, 0.5f);
    label->outlineWidth = 4;
    label->outlineColor = Color(0.1f, 0.1f, 0.1f, 1);
    if (!label->ResolvedFont()) GTEST_SKIP() << "the bundled font is not in the build's assets";

    UiDrawList list;
    canvas->FillDrawList(list);
    // Fatal on a mismatch, because the loop below reads up to index 11.
    ASSERT_EQ(list.quads.size(), 12u);  // six outlines, then six glyphs
    for (std::size_t i = 0; i < 6; ++i) {
        const UiQuad &outline = list.quads[i], &glyph = list.quads[i + 6];
        // The outline's alpha is 1 x 0.5, its own times the text's; its red, green and blue stay
        // as set.
        EXPECT_EQ(outline.v[0].color, Color(0.1f, 0.1f, 0.1f, 0.5f));
        EXPECT_EQ(glyph.v[0].color, Color(1, 1, 1, 0.5f));
        EXPECT_EQ(outline.texture, glyph.texture);  // one batch
        // 4 canvas units are 2 px on this screen.
        EXPECT_NEAR(glyph.v[0].position.x - outline.v[0].position.x, 2.0f, 1.0f);
        // The outline reaches past its glyph at both corners tested, to lower x at v[0] and to
        // higher y at v[2]. The tolerance of one pixel leaves room for rounding to whole pixels.
        EXPECT_NEAR(outline.v[2].position.y - glyph.v[2].position.y, 2.0f, 1.0f);
    }

    label->outlineWidth = 0;
    list.Clear();
    canvas->FillDrawList(list);
    EXPECT_EQ(list.quads.size(), 6u);
}

TEST(Text, AMovedLabelKeepsItsGlyphsAndANewTextIsDrawnAtOnce) {
    World world;
    SetScreenSize(1080, 1920);
    Canvas* canvas = MakeCanvas("Screen", 3);
    RectTransform* rect = MakeRect(canvas->gameObject(), "Label", {0, 400}, {500, 100});
    auto* label = rect->gameObject().AddComponent<Text>();
    label->text = "Day 3";
    if (!label->ResolvedFont()) GTEST_SKIP() << "the bundled font is not in the build's assets";
    UiDrawList before, after, changed;
    canvas->FillDrawList(before);
    rect->SetAnchoredPosition({37, 450});
    canvas->FillDrawList(after);
    ASSERT_EQ(before.quads.size(), after.quads.size());
    for (std::size_t i = 0; i < before.quads.size(); ++i)
        for (int k = 0; k < 4; ++k) {
            // On this screen a canvas unit is one pixel, so going from (0, 400) to (37, 450) must
            // shift every corner by exactly (37, 50). Unchanged uv means the same glyph images are
            // used.
            const glm::vec2 moved = after.quads[i].v[k].position - before.quads[i].v[k].position;
            EXPECT_NEAR(moved.x, 37.0f, 1e-3f);
            EXPECT_NEAR(moved.y, 50.0f, 1e-3f);
            EXPECT_EQ(after.quads[i].v[k].uv, before.quads[i].v[k].uv);
        }
    label->SetText("Day 12");
    canvas->FillDrawList(changed);
    // D, a, y, 1 and 2; the space has no quad.
    EXPECT_EQ(changed.quads.size(), 5u);
}

// A label that follows something on screen lands on fractions of a pixel, and its box's size
// comes out a rounding error off from frame to frame: that must not lay it out again (a
// layout allocates), nor must drawing the canvas it is on.
TEST(Text, ALabelDriftingByFractionsOfAPixelIsDrawnWithoutAllocating) {
    World world;
    SetScreenSize(540, 960);
    Canvas* canvas = MakeCanvas("Screen", 3);
    RectTransform* rect = MakeRect(canvas->gameObject(), "Label", {0, 400}, {300, 100});
    auto* label = rect->gameObject().AddComponent<Text>();
    label->text = "+10 ARM";
    label->outlineWidth = 3;
    if (!label->ResolvedFont()) GTEST_SKIP() << "the bundled font is not in the build's assets";
    UiDrawList list;
    canvas->FillDrawList(list);  // laid out once; the list grows to its size
    // Counted only after the first fill, whose layout and list growth are allowed to allocate.
    // From here on, Clear() has to keep the list's storage for the count to stay at zero.
    const std::uint64_t before = AllocationCount();
    for (int i = 1; i <= 200; ++i) {
        // At half a pixel per unit a step is about 0.09 px across and 0.15 px up, so the label
        // passes through many sub-pixel positions on its way to (34.6, 458.2).
        rect->SetAnchoredPosition({0.173f * static_cast<float>(i), 400.0f + 0.291f * i});
        list.Clear();
        canvas->FillDrawList(list);
    }
    EXPECT_EQ(AllocationCount() - before, 0u);
    // Guards against a pass for the wrong reason: drawing nothing would not allocate either.
    EXPECT_FALSE(list.quads.empty());
}

TEST(Text, ADamagedFontFallsBackToTheBundledOneWithAWarningNamingTheFile) {
    World world;
    const auto root = std::filesystem::temp_directory_path() / "flexrun_text_fonts";
    std::filesystem::create_directories(root / "Fonts");
    {
        // The first kilobyte of a real font: its table directory promises what is not there.
        std::ifstream in(std::filesystem::path(FLEXRUN_BUILD_ASSETS_DIR) / "Fonts/DejaVuSans.ttf",
                         std::ios::binary);
        std::vector<char> head(1024);
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        // The temporary stream is closed at the end of this statement, so the file is complete on
        // disk before the label asks for it. gcount() limits the write to the bytes really read.
        std::ofstream(root / "Fonts/Broken.ttf", std::ios::binary).write(head.data(), in.gcount());
    }
    Assets::SetRoots({root});
    SetScreenSize(1080, 1920);
    Canvas* canvas = MakeCanvas("Screen", 3);
    auto* label = MakeRect(canvas->gameObject(), "Label", {0, 0}, {500, 100})
                      ->gameObject()
                      .AddComponent<Text>();
    label->text = "Day 3";
    label->font = "Fonts/Broken";
    // Must exist before ResolvedFont() below, the call during which the warning is logged.
    LogCapture log;
    EXPECT_EQ(label->ResolvedFont(), Font::Default());
    EXPECT_TRUE(log.ContainsFragment("Broken.ttf"));
    UiDrawList list;
    canvas->FillDrawList(list);
    // The label still draws its four visible glyphs, now from the default font.
    EXPECT_EQ(list.quads.size(), 4u);
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace engine::ui
