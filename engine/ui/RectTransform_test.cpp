/*
 * Checks the placement rules against hand-computed rectangles: a table of anchor, pivot, position
 * and delta cases under one panel, then scale and rotation, then root and nested canvases. The
 * tests build a small tree in a fresh World and read the rectangles directly, because these are
 * computed from the current fields and need no layout pass. The screen size has to be set before
 * they are read, since a root canvas takes its rectangle from it.
 */
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include "engine/loop/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {
namespace {

// In the "moved" case the panel centre (540, 960) plus (30, -20) puts the pivot at (570, 940);
// taking off half of 100 x 50 gives the expected corner (520, 915).
struct RectCase {
    const char* name;
    glm::vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
    Rect expected;  // in the canvas, units
};

// Parent: a 400 × 200 panel centred on a 1080 × 1920 canvas, so its lower-left is (340, 860).
const RectCase kCases[] = {
    {"centre anchor, centre pivot",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0, 0},
     {100, 50},
     {490, 935, 100, 50}},
    {"centre anchor, moved",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {30, -20},
     {100, 50},
     {520, 915, 100, 50}},
    {"lower-left anchor and pivot",
     {0, 0},
     {0, 0},
     {0, 0},
     {10, 5},
     {100, 50},
     {350, 865, 100, 50}},
    {"top-right anchor and pivot", {1, 1}, {1, 1}, {1, 1}, {0, 0}, {100, 50}, {640, 1010, 100, 50}},
    {"stretched, no delta", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {340, 860, 400, 200}},
    {"stretched, inset 20 each side",
     {0, 0},
     {1, 1},
     {0.5f, 0.5f},
     {0, 0},
     {-40, -40},
     {360, 880, 360, 160}},
    {"stretched, pivot at the top, taller",
     {0, 0},
     {1, 1},
     {0.5f, 1.0f},
     {0, 0},
     {0, 100},
     {340, 760, 400, 300}},
    {"top strip, full width", {0, 1}, {1, 1}, {0.5f, 1.0f}, {0, 0}, {0, 40}, {340, 1020, 400, 40}},
    {"left half", {0, 0}, {0.5f, 1}, {0, 0.5f}, {0, 0}, {0, 0}, {340, 860, 200, 200}},
};

class RectTransformCases : public ::testing::TestWithParam<RectCase> {};

TEST_P(RectTransformCases, PlacesTheRectangleInTheCanvas) {
    World world;
    SetScreenSize(1080, 1920);
    GameObject* root = GameObject::Create("Canvas");
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>();
    GameObject* panel = GameObject::Create("Panel", root);
    auto* pr = panel->AddComponent<RectTransform>();
    pr->sizeDelta = {400, 200};
    GameObject* child = GameObject::Create("Child", panel);
    auto* rt = child->AddComponent<RectTransform>();
    const RectCase& c = GetParam();
    rt->anchorMin = c.anchorMin;
    rt->anchorMax = c.anchorMax;
    rt->pivot = c.pivot;
    rt->SetAnchoredPosition(c.position);
    rt->sizeDelta = c.sizeDelta;

    const Rect r = rt->CanvasRect();
    EXPECT_NEAR(r.x, c.expected.x, 1e-3f);
    EXPECT_NEAR(r.y, c.expected.y, 1e-3f);
    EXPECT_NEAR(r.width, c.expected.width, 1e-3f);
    EXPECT_NEAR(r.height, c.expected.height, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Table, RectTransformCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             // GoogleTest allows only letters, digits and underscores here, so
                             // "centre anchor, moved" becomes "centre_anchor__moved". Names must
                             // stay unique after this.
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST(RectTransform, ScaleAndRotationApplyAboutThePivot) {
    World world;
    GameObject* root = GameObject::Create("Canvas");
    root->AddComponent<Canvas>();
    GameObject* child = GameObject::Create("Child", root);
    auto* rt = child->AddComponent<RectTransform>();
    // The pivot, here the lower-left corner, sits at the canvas centre (540, 960), so doubling the
    // scale keeps x at 540 while 100 x 50 grows to 200 x 100.
    rt->pivot = {0, 0};
    rt->sizeDelta = {100, 50};
    rt->SetLocalScale({2, 2, 1});
    const Rect scaled = rt->CanvasRect();
    EXPECT_FLOAT_EQ(scaled.x, 540);
    EXPECT_FLOAT_EQ(scaled.width, 200);
    EXPECT_FLOAT_EQ(scaled.height, 100);

    rt->SetLocalScale({1, 1, 1});
    // The turn is counterclockwise and maps (x, y) to (-y, x), so the 100 x 50 box covers x 490 to
    // 540 and y 960 to 1060. The scale goes back to 1 first, or the sides would be doubled.
    child->transform().SetLocalEulerAngles({0, 0, 90});
    const Rect turned = rt->CanvasRect();  // a quarter turn about the pivot
    EXPECT_NEAR(turned.width, 50, 1e-3f);
    EXPECT_NEAR(turned.height, 100, 1e-3f);
    EXPECT_NEAR(turned.xMax(), 540, 1e-3f);
    EXPECT_NEAR(turned.y, 960, 1e-3f);
}

TEST(Canvas, RootCanvasStretchesOverTheScreenScaledFromThePortraitReference) {
    struct Screen {
        int w, h;
        float scale;
        glm::vec2 units;
    };
    // The expected scale is the smaller of w / 1080 and h / 1920, so the reference area fits and
    // the other side gains units: the tablet takes 2048 / 1920, not 1536 / 1080, and is 1440 units
    // wide.
    const Screen screens[] = {
        {1080, 1920, 1.0f, {1080, 1920}},  // the reference
        {540, 960, 0.5f, {1080, 1920}},    // the desktop window
        {1080, 2400, 1.0f, {1080, 2400}},  // a tall phone: extra height
        {1536, 2048, 2048.0f / 1920.0f, {1536 * 1920.0f / 2048.0f, 1920}},  // a tablet
        {2400, 1080, 1080.0f / 1920.0f, {2400 * 1920.0f / 1080.0f, 1920}},  // landscape
    };
    for (const Screen& s : screens) {
        World world;
        SetScreenSize(s.w, s.h);
        GameObject* root = GameObject::Create("Canvas");
        auto* rt = root->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};  // ignored on a root canvas
        auto* canvas = root->AddComponent<Canvas>();
        EXPECT_NEAR(canvas->scaleFactor(), s.scale, 1e-4f) << s.w << "x" << s.h;
        EXPECT_NEAR(rt->rect().width, s.units.x, 1e-2f) << s.w << "x" << s.h;
        EXPECT_NEAR(rt->rect().height, s.units.y, 1e-2f) << s.w << "x" << s.h;
        const Rect px = rt->ScreenRect();
        EXPECT_NEAR(px.width, s.w, 1e-2f);
        EXPECT_NEAR(px.height, s.h, 1e-2f);
    }
}

TEST(Canvas, NestedCanvasFollowsItsParentAndOnlyOverrideSortingDrawsAlone) {
    World world;
    GameObject* root = GameObject::Create("Screen");
    root->AddComponent<Canvas>()->SetSortingOrder(21);
    GameObject* bar = GameObject::Create("Bar", root);
    auto* rt = bar->AddComponent<RectTransform>();
    auto* nested = bar->AddComponent<Canvas>();
    nested->SetSortingOrder(71);
    // A nested canvas obeys its anchors, unlike a root one, so it needs Stretch() to fill the
    // parent.
    rt->Stretch();
    EXPECT_FALSE(nested->isRootCanvas());
    EXPECT_EQ(rt->CanvasRect(), (Rect{0, 0, 1080, 1920}));
    // The nested canvas stays off the list until overrideSorting is set; then its order 71 places
    // it after 21.
    EXPECT_EQ(RootCanvasesInOrder().size(), 1u);
    nested->overrideSorting = true;
    // A mismatch must end the test here, as the next line reads element 1.
    ASSERT_EQ(RootCanvasesInOrder().size(), 2u);
    EXPECT_EQ(RootCanvasesInOrder()[1], nested);
}

}  // namespace
}  // namespace engine::ui
