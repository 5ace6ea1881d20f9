#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include <array>

#include "engine/scene/Component.h"
#include "engine/ui/UiTypes.h"

namespace engine::ui {

class Canvas;

// The rectangle of a user-interface element, a component beside the object's Transform.
//
// Layout rule: the parent's rectangle (for a root canvas, the screen in canvas units) gives
// the anchor points parentMin + parentSize * anchorMin and ... * anchorMax; the element's size
// is the distance between them plus sizeDelta, and its pivot sits between them at `pivot`,
// moved by the anchored position. Rotation and scale are the Transform's local ones, applied
// about the pivot. A root canvas ignores its anchors and always stretches over the screen;
// its sizeDelta insets it (negative values shrink it about its pivot).
//
// The anchored position *is* the Transform's local x and y (z is kept), so tweens of the
// Transform move elements in canvas units. Hazard: Transform::position() of a UI object is
// therefore relative to the anchor points, not its place on screen; use CanvasRect() or
// ScreenRect() for that.
class RectTransform final : public Component {
public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 sizeDelta{100.0f, 100.0f};

    glm::vec2 anchoredPosition() const;
    void SetAnchoredPosition(glm::vec2 p);
    glm::vec3 localScale() const;
    void SetLocalScale(glm::vec3 s);

    // The element's rectangle in its own space, the pivot at the origin.
    Rect rect() const;
    // The rectangle the anchors refer to: the parent's rect(), for a root canvas the screen in
    // canvas units, for an object whose parent has no rectangle an empty rectangle.
    Rect parentRect() const;
    // Local space to the root canvas's space (canvas units, origin bottom-left of the screen).
    glm::mat4 CanvasMatrix() const;
    // The four corners in root-canvas units: bottom-left, top-left, top-right, bottom-right.
    std::array<glm::vec2, 4> CanvasCorners() const;
    // Bounding box of the corners in root-canvas units / in screen pixels (bottom-left origin).
    Rect CanvasRect() const;
    Rect ScreenRect() const;

    // Sets the size along one axis (0 x, 1 y) to `size`, whatever the anchors' spread.
    void SetSizeWithCurrentAnchors(int axis, float size);
    // Fills the parent exactly: anchors (0, 0)-(1, 1), size delta and anchored position 0.
    void Stretch();

    // Placement of a rectangle under a parent rectangle: the local rect (pivot at origin) and
    // the pivot's point in the parent's space (before the anchored position is added). Shared by
    // rect() and the canvas walks, which compute parents once for all children.
    static Rect LocalRect(glm::vec2 parentSize, glm::vec2 anchorMin, glm::vec2 anchorMax,
                          glm::vec2 pivot, glm::vec2 sizeDelta);
    static glm::vec2 PivotInParent(const Rect& parent, glm::vec2 anchorMin, glm::vec2 anchorMax,
                                   glm::vec2 pivot);
    // Local-to-parent matrix given the parent's rectangle.
    glm::mat4 LocalMatrix(const Rect& parent) const;
    // This object's root-canvas anchors: a root canvas stretches whatever was authored.
    bool IsRootCanvasRect() const;
    glm::vec2 effectiveAnchorMin() const;
    glm::vec2 effectiveAnchorMax() const;
};

// The rectangle of `object`, or nullptr.
RectTransform* RectOf(const GameObject& object);

}  // namespace engine::ui
