/*
 * Checks the letterbox and the sprite helper through a real World. A table of screen shapes feeds
 * one parameterised test, which builds a canvas, steps several frames and compares the usable area
 * and the veils with the expected numbers. A second test changes the ratio between two frames. The
 * last one needs no World and compares sprites with the texture they were made from.
 */
#include "core/ui/LimitedCanvas.h"

#include <gtest/gtest.h>

#include "core/ui/Texture2DExtensions.h"
#include "engine/loop/World.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiSystem.h"

namespace Tavel::Core::Helper {
namespace {

using engine::ui::Rect;

// One case: the screen and ratio that go in, then the geometry that must come out. Positions count
// from the bottom-left corner, with y growing upwards.
struct Shape {
    const char* name;
    int width, height;  // canvas units (one unit per pixel here)
    float ratio;
    Rect usable;        // the shrunk canvas
    float top, bottom;  // veil heights (0: none visible)
    float left, right;  // veil widths
};

constexpr float R = LimitedCanvas::kDefaultMaxAspectRatio;
const float kTall = 2400 - 1080 * R;  // 180: the excess of a 1080 × 2400 portrait
// Covers both orientations, a screen exactly at the limit and two custom ratios. For the tablet,
// 1536 · 1.2 = 1843.2 units of height stay usable, and the remaining 204.8 split into two bars of
// 102.4.
const Shape kShapes[] = {
    {"the reference portrait", 1080, 1920, R, {0, 0, 1080, 1920}, 0, 0, 0, 0},
    {"a tall portrait",
     1080,
     2400,
     R,
     {0, kTall / 2, 1080, 2400 - kTall},
     kTall / 2,
     kTall / 2,
     0,
     0},
    {"a landscape", 2400, 1080, R, {kTall / 2, 0, 2400 - kTall, 1080}, 0, 0, kTall / 2, kTall / 2},
    {"exactly at the ratio", 1000, 2000, 2.0f, {0, 0, 1000, 2000}, 0, 0, 0, 0},
    {"a square with ratio 1.5", 1000, 1000, 1.5f, {0, 0, 1000, 1000}, 0, 0, 0, 0},
    {"a tablet with ratio 1.2",
     1536,
     2048,
     1.2f,
     {0, (2048 - 1843.2f) / 2, 1536, 1843.2f},
     (2048 - 1843.2f) / 2,
     (2048 - 1843.2f) / 2,
     0,
     0},
};

class LimitedCanvasShapes : public ::testing::TestWithParam<Shape> {};

// A rectangle with a negative side draws nothing and takes no touches.
float Visible(const engine::ui::RectTransform& veil, int axis) {
    // A screen within the limit gives its veils negative sizes: the 1000 × 1000 square at ratio
    // 1.5 gets (1000 − 1500) / 2 = −250. Reading those as 0 lets the table state what a player
    // sees.
    const glm::vec2 size = veil.rect().size();
    return size.x > 0 && size.y > 0 ? size[axis] : 0.0f;
}

// The table's ratio is set before the first step, so even frame 0 must already match it.
TEST_P(LimitedCanvasShapes, LetterboxesEveryFrameAndTheVeilsCoverTheMargins) {
    const Shape& s = GetParam();
    engine::World world;
    engine::ui::SetScreenSize(s.width, s.height);
    engine::GameObject* screen = engine::GameObject::Create("Screen");
    auto* canvas = screen->AddComponent<engine::ui::Canvas>();
    // With constant pixel size a canvas unit is a pixel, so the table's numbers compare directly
    // with the screen size.
    canvas->scaleMode = engine::ui::CanvasScaleMode::ConstantPixelSize;
    auto* limited = screen->AddComponent<LimitedCanvas>();
    limited->SetMaxAspectRatio(s.ratio);

    // The veils must exist before any frame has run. ASSERT ends the test here, since the code
    // below indexes both lists.
    ASSERT_EQ(limited->veilVRects.size(), 2u);
    ASSERT_EQ(limited->veilHRects.size(), 2u);
    const char* names[] = {"topVeil", "bottomVeil", "leftVeil", "rightVeil"};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(screen->GetChild(i)->name, names[i]);

    for (int frame = 0; frame < 3; ++frame) {  // the same every frame, not drifting
        world.Step(0.02f);
        const Rect usable = limited->canvasRect->CanvasRect();
        EXPECT_NEAR(usable.x, s.usable.x, 0.01f) << s.name << " frame " << frame;
        EXPECT_NEAR(usable.y, s.usable.y, 0.01f) << s.name;
        EXPECT_NEAR(usable.width, s.usable.width, 0.01f) << s.name;
        EXPECT_NEAR(usable.height, s.usable.height, 0.01f) << s.name;
        EXPECT_NEAR(Visible(*limited->veilVRects[0], 1), s.top, 0.01f) << s.name;
        EXPECT_NEAR(Visible(*limited->veilVRects[1], 1), s.bottom, 0.01f) << s.name;
        EXPECT_NEAR(Visible(*limited->veilHRects[0], 0), s.left, 0.01f) << s.name;
        EXPECT_NEAR(Visible(*limited->veilHRects[1], 0), s.right, 0.01f) << s.name;
    }
    // Visible only proves the bars' size; these checks prove their position. The width must equal
    // the full screen, so no gap is left at the corners.
    if (s.top > 0) {  // the bars lie outside the usable area, at the screen's edges
        const Rect top = limited->veilVRects[0]->CanvasRect();
        EXPECT_NEAR(top.yMax(), s.height, 0.01f);
        EXPECT_NEAR(top.width, s.width, 0.01f);
        EXPECT_NEAR(limited->veilVRects[1]->CanvasRect().y, 0, 0.01f);
        // And they are opaque black and take the touches that land on them.
        EXPECT_EQ(engine::ui::EventSystem::Raycast({10, s.height - 1.0f}),
                  &limited->veilVRects[0]->gameObject());
    }
    if (s.left > 0) {
        EXPECT_NEAR(limited->veilHRects[0]->CanvasRect().x, 0, 0.01f);
        EXPECT_NEAR(limited->veilHRects[1]->CanvasRect().xMax(), s.width, 0.01f);
    }
    EXPECT_EQ(limited->veilVRects[0]->gameObject().GetComponent<engine::ui::Image>()->color,
              engine::Color::black());
}

INSTANTIATE_TEST_SUITE_P(Shapes, LimitedCanvasShapes, ::testing::ValuesIn(kShapes),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "a tablet with ratio 1.2" becomes
                             // "a_tablet_with_ratio_1_2".
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST(LimitedCanvas, ANewRatioTakesEffectOnTheNextFrame) {
    engine::World world;
    engine::ui::SetScreenSize(1080, 2400);
    engine::GameObject* screen = engine::GameObject::Create("Screen");
    screen->AddComponent<engine::ui::Canvas>();
    auto* limited = screen->AddComponent<LimitedCanvas>();
    EXPECT_FLOAT_EQ(limited->maxAspectRatio(), 2.0555556f);
    world.Step(0.02f);
    // (2400 − 1080 · 2.0555556) / 2 = 90.
    EXPECT_NEAR(limited->veilVRects[0]->sizeDelta.y, 90, 0.01f);
    limited->SetMaxAspectRatio(2.5f);
    // The setter alone must leave the layout as it was; the next step applies the new ratio.
    EXPECT_NEAR(limited->veilVRects[0]->sizeDelta.y, 90, 0.01f);
    world.Step(0.02f);
    // At 2.5 the limit is 1080 · 2.5 = 2700, above the height of 2400, so the veil's height
    // becomes −150 and the canvas gets its full size back.
    EXPECT_LE(limited->veilVRects[0]->sizeDelta.y, 0.0f);
    EXPECT_EQ(limited->canvasRect->sizeDelta, glm::vec2(0, 0));
}

TEST(Texture2DExtensions, MakesASpriteOverTheWholeTexture) {
    EXPECT_EQ(Texture2DExtensions::ConvertToSprite(nullptr), nullptr);
    EXPECT_EQ(Texture2DExtensions::ConvertToSprite(nullptr, {0.5f, 0.5f}), nullptr);
    // Unequal sides, so that swapping width and height would fail the test.
    auto texture = std::make_shared<engine::Texture2D>(64, 32);
    auto sprite = Texture2DExtensions::ConvertToSprite(texture);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->texture, texture);
    EXPECT_EQ(sprite->rect.x, 0);
    EXPECT_EQ(sprite->rect.y, 0);
    EXPECT_EQ(sprite->rect.width, 64);
    EXPECT_EQ(sprite->rect.height, 32);
    EXPECT_EQ(sprite->pivot, glm::vec2(0, 0));
    EXPECT_EQ(Texture2DExtensions::ConvertToSprite(texture, {1, 0.5f})->pivot, glm::vec2(1, 0.5f));
}

}  // namespace
}  // namespace Tavel::Core::Helper
