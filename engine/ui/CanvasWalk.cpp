/*
 * Walks a canvas's tree depth first and hands each object's placement to the callback before going
 * on to its children. Matrix, rectangle and clip pass down in a CanvasNode taken by value, so one
 * branch cannot change its siblings' clip.
 */
#include "engine/ui/CanvasWalk.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

namespace {

// Checks all four corners because a rotation can make any of them the extreme. The result is the
// enclosing upright box: a 100 x 100 square turned by 45 degrees gives one about 141 wide.
Rect BoundsInCanvas(const glm::mat4& m, const Rect& r) {
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (const glm::vec2 c :
         {r.min(), r.max(), glm::vec2(r.xMin(), r.yMax()), glm::vec2(r.xMax(), r.yMin())}) {
        const glm::vec4 p = m * glm::vec4(c, 0.0f, 1.0f);
        lo = glm::min(lo, glm::vec2(p));
        hi = glm::max(hi, glm::vec2(p));
    }
    return Rect::MinMax(lo, hi);
}

void Visit(CanvasNode node, FunctionRef<void(const CanvasNode&)> visit) {
    GameObject& o = *node.object;
    // Applied before the visit, so a mask clips its own object's graphics as well as its
    // descendants; nested masks intersect.
    if (const auto* mask = o.GetComponent<RectMask2D>(); mask && mask->enabled()) {
        const Rect box = BoundsInCanvas(node.toCanvas, node.rect);
        node.clip = node.hasClip ? node.clip.Intersect(box) : box;
        node.hasClip = true;
    }
    visit(node);
    for (std::size_t i = 0; i < o.childCount(); ++i) {
        GameObject* child = o.GetChild(i);
        if (!child->activeInHierarchy() || child->IsDestroyPending()) continue;
        if (const Canvas* c = child->GetComponent<Canvas>();
            c && c->enabled() && c->overrideSorting)
            continue;
        CanvasNode next;
        next.object = child;
        next.hasClip = node.hasClip;
        next.clip = node.clip;
        if (RectTransform* rt = RectOf(*child)) {
            next.rectTransform = rt;
            next.toCanvas = node.toCanvas * rt->LocalMatrix(node.rect);
            next.rect = RectTransform::LocalRect(node.rect.size(), rt->anchorMin, rt->anchorMax,
                                                 rt->pivot, rt->sizeDelta);
        } else {
            // A plain object has no rectangle, so next.rect keeps its default and any
            // RectTransform directly below is placed against that.
            const Transform& t = child->transform();
            glm::mat4 m = glm::translate(glm::mat4(1.0f), t.localPosition());
            m *= glm::mat4_cast(t.localRotation());
            next.toCanvas = node.toCanvas * glm::scale(m, t.localScale());
        }
        Visit(next, visit);
    }
}

}  // namespace

void WalkCanvas(Canvas& canvas, FunctionRef<void(const CanvasNode&)> visit) {
    RectTransform& rt = canvas.rectTransform();
    CanvasNode root;
    root.object = &canvas.gameObject();
    root.rectTransform = &rt;
    // Starts without a clip, so masks above a separately drawn canvas do not cut it.
    root.toCanvas = rt.CanvasMatrix();
    root.rect = rt.rect();
    Visit(root, visit);
}

}  // namespace engine::ui
