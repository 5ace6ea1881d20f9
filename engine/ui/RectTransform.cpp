/*
 * Computes where a UI rectangle lies from its anchors, pivot, size delta and Transform. Sizes come
 * from rect(), which asks the parent for its rectangle and so recurses up to a root canvas or an
 * object whose parent has none; positions come from CanvasMatrix(), which multiplies local
 * matrices up the tree. CanvasCorners(), CanvasRect() and ScreenRect() build on both. Results are
 * recomputed at each call, so a changed field counts at once, but deep trees pay for the walk.
 */
#include "engine/ui/RectTransform.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

RectTransform* RectOf(const GameObject& object) {
    return object.GetComponent<RectTransform>();
}

glm::vec2 RectTransform::anchoredPosition() const {
    const glm::vec3 p = transform().localPosition();
    return {p.x, p.y};
}

void RectTransform::SetAnchoredPosition(glm::vec2 p) {
    const glm::vec3 old = transform().localPosition();
    transform().SetLocalPosition({p.x, p.y, old.z});
}

glm::vec3 RectTransform::localScale() const {
    return transform().localScale();
}
void RectTransform::SetLocalScale(glm::vec3 s) {
    transform().SetLocalScale(s);
}

// A disabled canvas does not count, so the object's own anchors and its parent then decide the
// rectangle.
bool RectTransform::IsRootCanvasRect() const {
    const Canvas* canvas = gameObject().GetComponent<Canvas>();
    return canvas && canvas->enabled() && canvas->isRootCanvas();
}

glm::vec2 RectTransform::effectiveAnchorMin() const {
    return IsRootCanvasRect() ? glm::vec2(0.0f) : anchorMin;
}
glm::vec2 RectTransform::effectiveAnchorMax() const {
    return IsRootCanvasRect() ? glm::vec2(1.0f) : anchorMax;
}

// With a 400 x 200 parent, anchors (0, 0)-(1, 1), delta (-40, -40) and a centre pivot, the size is
// 360 x 160 and the rectangle starts at (-180, -80).
Rect RectTransform::LocalRect(glm::vec2 parentSize, glm::vec2 aMin, glm::vec2 aMax, glm::vec2 pv,
                              glm::vec2 delta) {
    const glm::vec2 size = parentSize * (aMax - aMin) + delta;
    return {-pv.x * size.x, -pv.y * size.y, size.x, size.y};
}

// A 400 x 200 parent with a centre pivot starts at (-200, -100); anchors (0, 1)-(1, 1) with pivot
// (0.5, 1) then give (0, 100), the middle of its top edge.
glm::vec2 RectTransform::PivotInParent(const Rect& parent, glm::vec2 aMin, glm::vec2 aMax,
                                       glm::vec2 pv) {
    const glm::vec2 lo = parent.min() + parent.size() * aMin;
    const glm::vec2 hi = parent.min() + parent.size() * aMax;
    return lo + (hi - lo) * pv;
}

Rect RectTransform::parentRect() const {
    if (IsRootCanvasRect()) {
        const glm::vec2 units = gameObject().GetComponent<Canvas>()->screenSizeInUnits();
        return {0.0f, 0.0f, units.x, units.y};
    }
    const GameObject* parent = gameObject().parent();
    if (!parent) return {};
    const RectTransform* pr = RectOf(*parent);
    // An empty parent rectangle removes the anchor spread, so the size is sizeDelta alone.
    return pr ? pr->rect() : Rect{};
}

Rect RectTransform::rect() const {
    return LocalRect(parentRect().size(), effectiveAnchorMin(), effectiveAnchorMax(), pivot,
                     sizeDelta);
}

glm::mat4 RectTransform::LocalMatrix(const Rect& parent) const {
    const glm::vec2 at = PivotInParent(parent, effectiveAnchorMin(), effectiveAnchorMax(), pivot) +
                         anchoredPosition();
    const Transform& t = transform();
    // A point is scaled first, then rotated, then moved; the pivot is the origin, so scale and
    // rotation leave it in place.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(at, t.localPosition().z));
    m *= glm::mat4_cast(t.localRotation());
    return glm::scale(m, t.localScale());
}

glm::mat4 RectTransform::CanvasMatrix() const {
    const glm::mat4 local = LocalMatrix(parentRect());
    // Nothing above a root canvas counts: the chain of matrices ends in its space.
    if (IsRootCanvasRect()) return local;
    const GameObject* parent = gameObject().parent();
    if (!parent) return local;
    if (const RectTransform* pr = RectOf(*parent)) return pr->CanvasMatrix() * local;
    // A plain object between UI elements places its children with its Transform alone.
    glm::mat4 chain = parent->transform().localToWorldMatrix();
    return chain * local;
}

std::array<glm::vec2, 4> RectTransform::CanvasCorners() const {
    const Rect r = rect();
    const glm::mat4 m = CanvasMatrix();
    auto at = [&](float x, float y) {
        const glm::vec4 p = m * glm::vec4(x, y, 0.0f, 1.0f);
        return glm::vec2(p.x, p.y);
    };
    return {at(r.xMin(), r.yMin()), at(r.xMin(), r.yMax()), at(r.xMax(), r.yMax()),
            at(r.xMax(), r.yMin())};
}

Rect RectTransform::CanvasRect() const {
    const auto c = CanvasCorners();
    glm::vec2 lo = c[0], hi = c[0];
    for (const auto& p : c) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return Rect::MinMax(lo, hi);
}

Rect RectTransform::ScreenRect() const {
    Canvas* canvas = gameObject().GetComponentInParent<Canvas>(true);
    const float s = canvas ? canvas->rootCanvas()->scaleFactor() : 1.0f;
    const Rect r = CanvasRect();
    return {r.x * s, r.y * s, r.width * s, r.height * s};
}

// Inverts LocalRect() on one axis: with a 400-wide parent and anchors 0 to 1, a size of 360 stores
// -40. Only that difference is kept, so with spread anchors a later resize of the parent changes
// the size again.
void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    const glm::vec2 parentSize = parentRect().size();
    const float spread =
        (effectiveAnchorMax()[axis] - effectiveAnchorMin()[axis]) * parentSize[axis];
    sizeDelta[axis] = size - spread;
}

void RectTransform::Stretch() {
    anchorMin = {0.0f, 0.0f};
    anchorMax = {1.0f, 1.0f};
    sizeDelta = {0.0f, 0.0f};
    SetAnchoredPosition({0.0f, 0.0f});
}

}  // namespace engine::ui
