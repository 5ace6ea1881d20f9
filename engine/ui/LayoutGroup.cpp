/*
 * Measures and places the children of horizontal and vertical layout groups, and sizes elements to
 * their content. For each object it visits, RunLayout fits first and arranges second. Measuring
 * recurses: a group's sizes are built from its children's, which may be groups themselves, while
 * arranging sets only direct children. The work goes one axis at a time, with 0 for width and 1
 * for height.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

namespace {

const LayoutElement* ElementOf(const GameObject& o) {
    // A disabled element counts as absent, so its ignoreLayout has no effect either.
    const LayoutElement* e = o.GetComponent<LayoutElement>();
    return e && e->enabled() ? e : nullptr;
}

std::vector<RectTransform*> LaidOutChildren(const GameObject& group) {
    std::vector<RectTransform*> out;
    for (std::size_t i = 0; i < group.childCount(); ++i) {
        GameObject* child = group.GetChild(i);
        if (!child->activeSelf() || child->IsDestroyPending()) continue;
        RectTransform* rt = RectOf(*child);
        if (!rt) continue;
        if (const LayoutElement* e = ElementOf(*child); e && e->ignoreLayout) continue;
        out.push_back(rt);
    }
    return out;
}

float PaddingAlong(const RectOffset& p, int axis) {
    return axis == 0 ? p.left + p.right : p.top + p.bottom;
}

// Where spare room goes along an axis: 0 at the start (left / top), 1 at the end.
float AlignmentAlong(TextAnchor a, int axis) {
    return axis == 0 ? AnchorX(a) : 1.0f - AnchorY(a);
}

}  // namespace

LayoutSizes LayoutSizesOf(const RectTransform& element, int axis) {
    LayoutSizes s;
    const GameObject& o = element.gameObject();
    const auto* group = o.GetComponent<HorizontalOrVerticalLayoutGroup>();
    // An enabled group outranks a graphic on the same object: a panel with a background image is
    // measured by its children, not its picture.
    if (group && group->enabled()) {
        s = group->Sizes(axis);
    } else if (const Graphic* g = o.GetComponent<Graphic>(); g && g->enabled()) {
        // Uses the current width, so ask for the height only once the width has been set.
        s.preferred = g->preferredSize(element.rect().width)[axis];
    }
    if (const LayoutElement* e = ElementOf(o)) {
        const float min = axis == 0 ? e->minWidth : e->minHeight;
        const float pref = axis == 0 ? e->preferredWidth : e->preferredHeight;
        const float flex = axis == 0 ? e->flexibleWidth : e->flexibleHeight;
        // Zero counts as set and overrides the content; only negative values leave it alone.
        if (min >= 0) s.min = min;
        if (pref >= 0) s.preferred = pref;
        if (flex >= 0) s.flexible = flex;
    }
    // A min of 60 with content of 40 gives a preferred size of 60, so preferred is at least min
    // for the callers that shrink between them.
    s.preferred = std::max(s.preferred, s.min);
    return s;
}

LayoutSizes HorizontalOrVerticalLayoutGroup::Sizes(int axis) const {
    const int main = vertical_ ? 1 : 0;
    const bool controlled = axis == 0 ? childControlWidth : childControlHeight;
    const bool forced = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    const auto children = LaidOutChildren(gameObject());
    LayoutSizes total;
    for (const RectTransform* c : children) {
        LayoutSizes s;
        if (controlled) {
            s = LayoutSizesOf(*c, axis);
        } else {
            s.min = s.preferred = c->rect().size()[axis];
        }
        if (forced) s.flexible = std::max(s.flexible, 1.0f);
        // A vertical group with heights 30 and 50, spacing 10 and padding 5 + 5 needs 30 + 50 + 10
        // + 10 = 100. Its width is that of the widest child plus padding.
        if (axis == main) {
            total.min += s.min;
            total.preferred += s.preferred;
        } else {
            total.min = std::max(total.min, s.min);
            total.preferred = std::max(total.preferred, s.preferred);
        }
        // The largest share, not the sum, even along the main axis: ten children with share 1
        // still make a group with share 1.
        total.flexible = std::max(total.flexible, s.flexible);
    }
    // The size check also keeps the unsigned count from wrapping when there are no children.
    const float gaps = axis == main && children.size() > 1
                           ? spacing * static_cast<float>(children.size() - 1)
                           : 0.0f;
    total.min += PaddingAlong(padding, axis) + gaps;
    total.preferred += PaddingAlong(padding, axis) + gaps;
    return total;
}

void HorizontalOrVerticalLayoutGroup::Arrange() {
    RectTransform* self = GetComponent<RectTransform>();
    if (!self) return;
    const auto children = LaidOutChildren(gameObject());
    if (children.empty()) return;
    const int main = vertical_ ? 1 : 0;
    const Rect own = self->rect();
    const std::size_t n = children.size();
    std::vector<float> sizes(n), starts(n);

    // Widths first: a wrapped text's preferred height depends on the width it was given.
    for (int axis = 0; axis < 2; ++axis) {
        const bool controlled = axis == 0 ? childControlWidth : childControlHeight;
        const bool forced = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
        const float startPad = axis == 0 ? padding.left : padding.top;
        const float room = own.size()[axis] - PaddingAlong(padding, axis);
        const float align = AlignmentAlong(childAlignment, axis);
        std::vector<LayoutSizes> s(n);
        for (std::size_t i = 0; i < n; ++i) {
            if (controlled) {
                s[i] = LayoutSizesOf(*children[i], axis);
            } else {
                s[i].min = s[i].preferred = children[i]->rect().size()[axis];
            }
            if (forced) s[i].flexible = std::max(s[i].flexible, 1.0f);
        }
        if (axis == main) {
            const float gaps = spacing * static_cast<float>(n - 1);
            float minSum = 0, prefSum = 0, flexSum = 0;
            for (const auto& e : s) {
                minSum += e.min;
                prefSum += e.preferred;
                flexSum += e.flexible;
            }
            const float avail = room - gaps;
            for (std::size_t i = 0; i < n; ++i) {
                if (!controlled) {
                    sizes[i] = s[i].preferred;
                } else if (avail >= prefSum) {
                    // With avail 300, preferred sizes 100 and 100 and shares 1 and 3, the extra
                    // 100 gives 125 and 175.
                    const float extra = avail - prefSum;
                    sizes[i] = s[i].preferred + (flexSum > 0 ? extra * s[i].flexible / flexSum : 0);
                } else if (avail > minSum && prefSum > minSum) {
                    // With avail 175, minimums 50 and 50 and preferred sizes 100 and 150, t = 75 /
                    // 150 = 0.5, giving 75 and 100.
                    const float t = (avail - minSum) / (prefSum - minSum);
                    sizes[i] = s[i].min + (s[i].preferred - s[i].min) * t;
                } else {
                    sizes[i] = s[i].min;
                }
            }
            float used = gaps;
            for (float v : sizes) used += v;
            // Clamped so that overflowing content starts at the padding, whatever the alignment.
            float at = startPad + std::max(0.0f, room - used) * align;
            for (std::size_t i = 0; i < n; ++i) {
                starts[i] = at;
                at += sizes[i] + spacing;
            }
        } else {
            for (std::size_t i = 0; i < n; ++i) {
                // Across the main axis each child has the room to itself. A flexible one fills it
                // and others stop at their preferred size, but the minimum wins over both: room
                // 100 with min 120 gives 120.
                if (!controlled)
                    sizes[i] = s[i].preferred;
                else if (s[i].flexible > 0)
                    sizes[i] = std::max(room, s[i].min);
                else
                    sizes[i] = std::max(std::min(room, s[i].preferred), s[i].min);
                starts[i] = startPad + (room - sizes[i]) * align;
            }
        }
        for (std::size_t i = 0; i < n; ++i) {
            RectTransform& c = *children[i];
            // Both anchors on the parent's top-left corner make sizeDelta the size itself and
            // positions relative to that corner.
            c.anchorMin = {0.0f, 1.0f};
            c.anchorMax = {0.0f, 1.0f};
            if (controlled) c.sizeDelta[axis] = sizes[i];
            glm::vec2 p = c.anchoredPosition();
            // The position is that of the pivot: start 20, size 100 and pivot 0.5 give x = 70, or
            // y = -70 because y points up.
            if (axis == 0)
                p.x = starts[i] + sizes[i] * c.pivot.x;
            else
                p.y = -(starts[i] + sizes[i] * (1.0f - c.pivot.y));
            c.SetAnchoredPosition(p);
        }
    }
}

void ContentSizeFitter::Fit() {
    RectTransform* self = GetComponent<RectTransform>();
    if (!self) return;
    const FitMode modes[2] = {horizontalFit, verticalFit};
    // The width is set before the height is measured, as wrapped text needs.
    for (int axis = 0; axis < 2; ++axis) {
        if (modes[axis] == FitMode::Unconstrained) continue;
        const LayoutSizes s = LayoutSizesOf(*self, axis);
        self->SetSizeWithCurrentAnchors(axis,
                                        modes[axis] == FitMode::MinSize ? s.min : s.preferred);
    }
}

void RunLayout(GameObject& root) {
    root.ForEachInTree(
        [](GameObject& o) {
            // Fitting comes first, so that the group arranges its children within the fitted rect.
            if (auto* fitter = o.GetComponent<ContentSizeFitter>(); fitter && fitter->enabled())
                fitter->Fit();
            if (auto* group = o.GetComponent<HorizontalOrVerticalLayoutGroup>();
                group && group->enabled())
                group->Arrange();
        },
        false);
}

}  // namespace engine::ui
