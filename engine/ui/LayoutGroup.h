#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/UiTypes.h"

namespace engine::ui {

class RectTransform;

// Padding of a layout group, in canvas units.
struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
};

// Sizes an element offers along one axis.
struct LayoutSizes {
    float min = 0, preferred = 0, flexible = 0;
};

// Lays its active children (those with a rectangle and without ignoreLayout) out in a row or
// a column, in sibling order, once per layout pass (the renderer's and the pointer routing's,
// or Canvas::ForceUpdateCanvases). Children are anchored to the group's top-left corner and
// placed from there; with childControl* their sizes are set too: the preferred size, plus a
// share of any spare room by flexible weight (childForceExpand counts every child as at least
// 1), shrinking towards the minimum sizes when room is short. Along the cross axis a
// controlled child fills the room when it is flexible or forced, else takes its preferred size.
// Children smaller than the room sit at childAlignment.
class HorizontalOrVerticalLayoutGroup : public Component {
public:
    RectOffset padding;
    float spacing = 0.0f;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    bool childControlWidth = true;
    bool childControlHeight = true;
    bool childForceExpandWidth = false;
    bool childForceExpandHeight = false;

    // Places the children inside this object's rectangle.
    void Arrange();
    // The group's own sizes along `axis` (0 x, 1 y), from its children and padding.
    LayoutSizes Sizes(int axis) const;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

private:
    bool vertical_;
};

// Children in a column, top to bottom.
class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

// Children in a row, left to right.
class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

// Resizes its own rectangle to its content's preferred (or minimum) size along the axes
// set, before the group on the same object arranges the children.
class ContentSizeFitter final : public Component {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void Fit();
};

// The sizes an element offers to a group along `axis`: its LayoutElement's values where set,
// else its own group's or graphic's; `crossSize` is its width when asking for a height.
LayoutSizes LayoutSizesOf(const RectTransform& element, int axis);

// One layout pass over the tree under `root`: fitters and groups, parents before children.
void RunLayout(GameObject& root);

}  // namespace engine::ui
