/*
 * Checks where a column layout puts its children and how a fitter sizes the column itself. The
 * tests build a Column with chosen preferred heights, change flags on its layout group, run a pass
 * with Canvas::ForceUpdateCanvases, then compare CanvasRect() with values worked out by hand. Flag
 * changes reach the rectangles only through a pass, so a test that changes them again forces a
 * second one.
 */
#include "engine/ui/LayoutGroup.h"

#include <gtest/gtest.h>

#include "engine/loop/World.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTestScene.h"

namespace engine::ui {
namespace {

using testing::MakeCanvas;
using testing::MakeRect;

struct Column {
    World world;
    RectTransform* group;
    VerticalLayoutGroup* layout;
    std::vector<RectTransform*> items;

    explicit Column(std::vector<float> heights) {
        Canvas* canvas = MakeCanvas("Popup", 91);
        group = MakeRect(canvas->gameObject(), "Column", {100, 200}, {600, 1000});
        layout = group->gameObject().AddComponent<VerticalLayoutGroup>();
        // In field order left, right, top, bottom; all four differ, so a mixed-up side shows in
        // the expected numbers.
        layout->padding = {10, 20, 30, 40};
        layout->spacing = 5;
        for (float h : heights) {
            RectTransform* item = MakeRect(group->gameObject(), "Item", {0, 0}, {50, 50});
            // A negative height leaves the item without a LayoutElement.
            if (h >= 0) item->gameObject().AddComponent<LayoutElement>()->preferredHeight = h;
            items.push_back(item);
        }
    }
};

TEST(VerticalLayoutGroup, StacksChildrenFromTheTopWithPaddingAndSpacing) {
    Column c({100, 200, 50});
    c.layout->childControlWidth = false;  // widths stay as authored
    Canvas::ForceUpdateCanvases();
    // Column top is 1200; padding top 30; items 100, 200, 50 tall, 5 apart.
    const float tops[] = {1170, 1065, 860};
    for (std::size_t i = 0; i < 3; ++i) {
        const Rect r = c.items[i]->CanvasRect();
        EXPECT_FLOAT_EQ(r.yMax(), tops[i]) << i;
        EXPECT_FLOAT_EQ(r.x, 110) << i;
        EXPECT_FLOAT_EQ(r.width, 50) << i;
    }
    EXPECT_FLOAT_EQ(c.items[1]->CanvasRect().height, 200);
    const LayoutSizes s = c.layout->Sizes(1);
    EXPECT_FLOAT_EQ(s.preferred, 30 + 40 + 100 + 200 + 50 + 10);
}

TEST(VerticalLayoutGroup, ForceExpandSharesSpareRoomAndAlignmentPlacesTheRest) {
    Column c({100, 200});
    c.layout->childForceExpandHeight = true;
    c.layout->childForceExpandWidth = true;
    Canvas::ForceUpdateCanvases();
    // Room 1000 - 70 - 5 = 925; preferred 300; spare 625 split evenly.
    EXPECT_FLOAT_EQ(c.items[0]->CanvasRect().height, 412.5f);
    // Both children get 312.5 on top of their preferred height: 100 + 312.5 above, 200 + 312.5
    // here.
    EXPECT_FLOAT_EQ(c.items[1]->CanvasRect().height, 512.5f);
    EXPECT_FLOAT_EQ(c.items[0]->CanvasRect().width, 570);  // 600 - 10 - 20

    c.layout->childForceExpandHeight = false;
    c.layout->childForceExpandWidth = false;
    // With expansion off the items return to 100 and 200 and, with one gap, take 305 of the 930
    // units between the paddings; LowerCenter leaves the spare 625 above them.
    c.layout->childAlignment = TextAnchor::LowerCenter;
    Canvas::ForceUpdateCanvases();
    EXPECT_FLOAT_EQ(c.items[1]->CanvasRect().y, 240);  // bottom padding 40 above 200
    EXPECT_FLOAT_EQ(c.items[0]->CanvasRect().y, 240 + 200 + 5);
}

TEST(VerticalLayoutGroup, InactiveAndIgnoredChildrenTakeNoRoomAndWrappedTextGrows) {
    Column c({100, 100, 100});
    c.items[0]->gameObject().SetActive(false);
    // The LayoutElement exists because Column was given a height of 0 or more for this item.
    c.items[1]->gameObject().GetComponent<LayoutElement>()->ignoreLayout = true;
    GameObject* label = GameObject::Create("Label", &c.group->gameObject());
    label->AddComponent<RectTransform>();
    auto* text = label->AddComponent<Text>();
    text->fontSize = 40;
    text->text = "a line long enough to wrap at least once here";
    c.layout->childForceExpandWidth = true;
    Canvas::ForceUpdateCanvases();
    EXPECT_FLOAT_EQ(c.items[2]->CanvasRect().yMax(), 1170);
    const Rect t = label->GetComponent<RectTransform>()->CanvasRect();
    EXPECT_FLOAT_EQ(t.width, 570);
    // The bound is 72, so a single 48-unit line fails, while the exact number of lines stays open
    // because it depends on the font.
    EXPECT_GT(t.height, 48 * 1.5f);  // more than one line of 1.2 em
    EXPECT_FLOAT_EQ(t.yMax(), 1170 - 100 - 5);
}

TEST(ContentSizeFitter, ShrinksTheGroupToItsContent) {
    Column c({100, 200});
    auto* fit = c.group->gameObject().AddComponent<ContentSizeFitter>();
    fit->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    Canvas::ForceUpdateCanvases();
    // This 375 replaces the authored height of 1000; two items need one gap of 5.
    EXPECT_FLOAT_EQ(c.group->CanvasRect().height, 30 + 40 + 100 + 200 + 5);
}

}  // namespace
}  // namespace engine::ui
