#include "engine/ui/Canvas.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/loop/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/render/UiDrawList.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTestScene.h"

namespace engine::ui {
namespace {

using testing::MakeCanvas;
using testing::MakeImage;
using testing::MakeRect;

TEST(CanvasDrawing, CanvasesComeInSortingOrderAndQuadsAreScaledToPixels) {
    World world;
    SetScreenSize(540, 960);  // half the reference: 0.5 px per unit
    Canvas* win = MakeCanvas("Win", 51);
    Canvas* title = MakeCanvas("Title", 21);
    Image* img = MakeImage(title->gameObject(), "Img", {100, 200}, {300, 400});
    img->color = {1, 0, 0, 0.5f};
    MakeImage(win->gameObject(), "Flash", {0, 0}, {1080, 1920});

    std::vector<UiDrawList> lists = UiRenderQueue::Current().Collect(ScreenSize());
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[0].sortingOrder, 21);
    EXPECT_EQ(lists[1].sortingOrder, 51);
    ASSERT_EQ(lists[0].quads.size(), 1u);
    const UiQuad& q = lists[0].quads[0];
    EXPECT_EQ(q.v[0].position, glm::vec2(50, 100));
    EXPECT_EQ(q.v[2].position, glm::vec2(200, 300));
    EXPECT_EQ(q.v[0].color, (Color{1, 0, 0, 0.5f}));
    EXPECT_EQ(q.texture, nullptr);

    img->SetAlpha(0.0f);  // the end of a fade: drawn, transparent
    img->tint = {0.5f, 0.5f, 0.5f, 1.0f};
    UiDrawList again;
    title->FillDrawList(again);
    EXPECT_EQ(again.quads[0].v[0].color, (Color{0.5f, 0, 0, 0}));

    title->gameObject().SetActive(false);
    EXPECT_EQ(UiRenderQueue::Current().Collect(ScreenSize()).size(), 1u);
}

TEST(CanvasDrawing, FilledImagesCutTheQuadAndTheTextureAlike) {
    struct Case {
        Image::FillMethod method;
        int origin;
        glm::vec2 lo, hi;      // pixels
        glm::vec2 uvLo, uvHi;  // bottom-left and top-right corners' uv (v = 0 at the top)
    };
    const Case cases[] = {
        {Image::FillMethod::Horizontal, 0, {0, 0}, {250, 100}, {0, 1}, {0.25f, 0}},
        {Image::FillMethod::Horizontal, 1, {750, 0}, {1000, 100}, {0.75f, 1}, {1, 0}},
        {Image::FillMethod::Vertical, 0, {0, 0}, {1000, 25}, {0, 1}, {1, 0.75f}},
        {Image::FillMethod::Vertical, 1, {0, 75}, {1000, 100}, {0, 0.25f}, {1, 0}},
    };
    for (const Case& c : cases) {
        World world;
        SetScreenSize(1080, 1920);
        Canvas* canvas = MakeCanvas("Win", 51);
        Image* bar = MakeImage(canvas->gameObject(), "Gauge", {0, 0}, {1000, 100});
        bar->type = Image::Type::Filled;
        bar->fillMethod = c.method;
        bar->fillOrigin = c.origin;
        bar->fillAmount = 0.25f;
        UiDrawList list;
        canvas->FillDrawList(list);
        ASSERT_EQ(list.quads.size(), 1u);
        const auto& v = list.quads[0].v;
        EXPECT_EQ(v[0].position, c.lo);
        EXPECT_EQ(v[2].position, c.hi);
        EXPECT_NEAR(v[0].uv.x, c.uvLo.x, 1e-6f);
        EXPECT_NEAR(v[0].uv.y, c.uvLo.y, 1e-6f);
        EXPECT_NEAR(v[2].uv.x, c.uvHi.x, 1e-6f);
        EXPECT_NEAR(v[2].uv.y, c.uvHi.y, 1e-6f);

        bar->fillAmount = -1.0f;  // clamped: an empty gauge draws nothing
        list.Clear();
        canvas->FillDrawList(list);
        EXPECT_TRUE(list.quads.empty());
    }
}

TEST(CanvasDrawing, SlicedImagesKeepTheirCornersAndDrawPlainCellsAsColour) {
    // A 10 x 10 panel: white, with 2-pixel corners that fade out to a clear outer texel.
    auto texture = std::make_shared<Texture2D>(10, 10);
    texture->pixels().Fill({255, 255, 255, 255});
    for (int x : {0, 1, 8, 9})
        for (int y : {0, 1, 8, 9}) {
            const bool outer = (x == 0 || x == 9) && (y == 0 || y == 9);
            texture->SetPixel(x, y, Color(1, 1, 1, outer ? 0.0f : 0.5f));
        }
    World world;
    SetScreenSize(1080, 1920);  // one pixel a canvas unit
    Canvas* canvas = MakeCanvas("Win", 51);
    // The quads of a sliced image of the panel at the canvas's lower-left, tinted.
    const auto draw = [&](glm::vec2 size, glm::vec4 border, float scale, float fill = 1.0f,
                          int origin = 0) {
        Image* image = MakeImage(canvas->gameObject(), "Sliced", {0, 0}, size);
        image->sprite = Sprite::Create(texture);
        image->type = Image::Type::Sliced;
        image->border = border;
        image->borderScale = scale;
        image->fillAmount = fill;
        image->fillOrigin = origin;
        image->color = {1, 0.5f, 0.5f, 0.8f};
        UiDrawList list;
        canvas->FillDrawList(list);
        DestroyImmediate(&image->gameObject());
        return list;
    };

    // The border drawn 5 units a pixel: corners of 10 x 10 units.
    struct Case {
        glm::vec2 size;
        glm::vec2 corner;  // the lower-left corner's drawn size in units
    };
    const Case cases[] = {
        {{1000, 400}, {10, 10}},
        {{16, 400}, {8, 10}},  // too narrow for two corners: shrunk to fit
    };
    for (const Case& c : cases) {
        const UiDrawList list = draw(c.size, glm::vec4(2.0f), 5.0f);
        // The plain bands (bottom, middle merged across, top; the narrow case has only the
        // middle one), then the four corners.
        const float w = c.size.x, h = c.size.y, kx = c.corner.x, ky = c.corner.y;
        std::vector<std::pair<glm::vec2, glm::vec2>> plain;
        if (w > 2 * kx) plain.push_back({{kx, 0}, {w - kx, ky}});
        plain.push_back({{0, ky}, {w, h - ky}});
        if (w > 2 * kx) plain.push_back({{kx, h - ky}, {w - kx, h}});
        ASSERT_EQ(list.quads.size(), plain.size() + 4);
        for (std::size_t i = 0; i < plain.size(); ++i) {
            const UiQuad& q = list.quads[i];
            EXPECT_EQ(q.texture, nullptr);
            EXPECT_EQ(q.v[0].position, plain[i].first);
            EXPECT_EQ(q.v[2].position, plain[i].second);
            EXPECT_EQ(q.v[0].color, (Color{1, 0.5f, 0.5f, 0.8f}));  // the tint times white
        }
        const UiQuad& lowerLeft = list.quads[plain.size()];
        EXPECT_EQ(lowerLeft.texture, texture);
        EXPECT_EQ(lowerLeft.v[0].position, glm::vec2(0, 0));
        EXPECT_EQ(lowerLeft.v[2].position, c.corner);
        EXPECT_NEAR(lowerLeft.v[0].uv.x, 0.0f, 1e-6f);
        EXPECT_NEAR(lowerLeft.v[0].uv.y, 1.0f, 1e-6f);  // the texture's bottom row
        EXPECT_NEAR(lowerLeft.v[2].uv.x, 0.2f, 1e-6f);
        EXPECT_NEAR(lowerLeft.v[2].uv.y, 0.8f, 1e-6f);
        EXPECT_EQ(list.quads.back().v[2].position, glm::vec2(w, h));
    }
    {
        // Right and top borders past the sprite stop at its far edge (8 pixels here): no cell
        // is plain, and the upper-right one starts 2 pixels in.
        const UiDrawList list = draw({1000, 400}, {2, 2, 12, 12}, 5.0f);
        ASSERT_EQ(list.quads.size(), 9u);
        const UiQuad& upperRight = list.quads.back();
        EXPECT_EQ(upperRight.texture, texture);
        EXPECT_EQ(upperRight.v[0].position, glm::vec2(960, 360));
        EXPECT_NEAR(upperRight.v[0].uv.x, 0.2f, 1e-6f);
        EXPECT_NEAR(upperRight.v[2].uv.y, 0.0f, 1e-6f);
    }
    // A sliced gauge at 30 % (and from the right): its rect is cut, its ends stay whole.
    for (const int origin : {0, 1}) {
        const UiDrawList list = draw({1000, 400}, glm::vec4(2.0f), 5.0f, 0.3f, origin);
        ASSERT_EQ(list.quads.size(), 7u);
        const float x0 = origin == 0 ? 0.0f : 700.0f;
        const UiQuad& upperRight = list.quads.back();
        EXPECT_NEAR(upperRight.v[2].position.x, x0 + 300.0f, 1e-3f);
        EXPECT_NEAR(upperRight.v[0].position.x, x0 + 290.0f, 1e-3f);
        EXPECT_NEAR(upperRight.v[0].uv.x, 0.8f, 1e-6f);
        EXPECT_NEAR(upperRight.v[2].uv.x, 1.0f, 1e-6f);
        EXPECT_NEAR(list.quads[3].v[0].position.x, x0, 1e-3f);  // the lower-left corner
        EXPECT_TRUE(draw({1000, 400}, glm::vec4(2.0f), 5.0f, 0.0f, origin).quads.empty());
    }
    // A border or scale that is not a positive number (a damaged template) draws no border:
    // the whole sprite over the whole rect, as a simple image.
    for (const auto& [border, scale] : {std::pair{glm::vec4(2.0f), std::nanf("")},
                                        std::pair{glm::vec4(2.0f), INFINITY},
                                        std::pair{glm::vec4(std::nanf("")), 5.0f}}) {
        const UiDrawList list = draw({100, 100}, border, scale);
        ASSERT_EQ(list.quads.size(), 1u);
        EXPECT_EQ(list.quads[0].v[0].position, glm::vec2(0, 0));
        EXPECT_EQ(list.quads[0].v[2].position, glm::vec2(100, 100));
        EXPECT_EQ(list.quads[0].v[2].uv, glm::vec2(1, 0));
    }
}

TEST(CanvasDrawing, RawImagesShowTheirTextureMasksClipAndTextBecomesGlyphs) {
    World world;
    SetScreenSize(1080, 1920);
    Canvas* canvas = MakeCanvas("Screen", 21);
    GameObject& root = canvas->gameObject();
    auto photo = std::make_shared<Texture2D>(4, 4);
    auto* raw =
        MakeRect(root, "Photo", {0, 100}, {200, 200})->gameObject().AddComponent<RawImage>();
    raw->texture = photo;
    Image* masked = MakeImage(root, "Masked", {0, 600}, {100, 100});
    masked->gameObject().AddComponent<RectMask2D>();
    MakeImage(masked->gameObject(), "Inside", {0, 0}, {300, 300});

    UiDrawList list;
    canvas->FillDrawList(list);
    ASSERT_EQ(list.quads.size(), 3u);
    EXPECT_EQ(list.quads[0].texture, photo);
    EXPECT_FALSE(list.quads[0].clip);
    for (int i : {1, 2}) {
        EXPECT_TRUE(list.quads[i].clip);
        EXPECT_EQ(list.quads[i].clipRect, glm::vec4(0, 600, 100, 100));
    }

    auto* label = MakeRect(root, "Label", {0, 400}, {500, 100})->gameObject().AddComponent<Text>();
    label->text = "Day 3";
    label->alignment = TextAnchor::MiddleCenter;
    if (!label->ResolvedFont()) GTEST_SKIP() << "the bundled font is not in the build's assets";
    list.Clear();
    canvas->FillDrawList(list);
    ASSERT_EQ(list.quads.size(), 3u + 4u);  // "Day 3": four glyphs with ink
    const UiQuad& first = list.quads[3];
    EXPECT_NE(first.texture, nullptr);
    EXPECT_GE(first.v[0].position.x, 0.0f);
    EXPECT_GE(first.v[0].position.y, 400.0f);
    EXPECT_LE(list.quads.back().v[2].position.x, 500.0f);
}

TEST(CanvasDrawing, FadesDriveTheAlphaOfImagesAndTextAndMoveElementsInCanvasUnits) {
    World world;
    SetScreenSize(1080, 1920);
    Canvas* canvas = MakeCanvas("Win", 51);
    Image* flash = MakeImage(canvas->gameObject(), "Flash", {0, 0}, {1080, 1920});
    auto* label = MakeRect(canvas->gameObject(), "Count", {0, 0}, {100, 100})
                      ->gameObject()
                      .AddComponent<Text>();
    flash->color = {1, 1, 1, 1};
    Tweens::Fade(*flash, 0.0f, 1.0f);
    Tweens::Fade(*label, 0.25f, 1.0f);
    // A heart drifts by moving its Transform: the element moves as many canvas units.
    Image* heart = MakeImage(canvas->gameObject(), "Heart", {500, 500}, {50, 50});
    Tweens::Move(heart->transform(), heart->transform().position() + glm::vec3(30, 60, 0), 1.0f);
    world.Run(60, 1.0f / 50.0f);
    EXPECT_FLOAT_EQ(flash->alpha(), 0.0f);
    EXPECT_EQ(flash->color.r, 1.0f);  // only the alpha changed
    EXPECT_FLOAT_EQ(label->alpha(), 0.25f);
    EXPECT_NEAR(heart->GetComponent<RectTransform>()->CanvasRect().x, 530, 1e-3f);
    EXPECT_NEAR(heart->GetComponent<RectTransform>()->CanvasRect().y, 560, 1e-3f);
}

}  // namespace
}  // namespace engine::ui
