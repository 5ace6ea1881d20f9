#pragma once

#include <glm/vec2.hpp>

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace engine::ui {

// What a handler learns about the pointer it is called for. Positions are screen pixels with
// the origin at the bottom-left corner (y up, as canvases lay out).
struct PointerEventData {
    int pointerId = 0;
    glm::vec2 position{0.0f};
    glm::vec2 pressPosition{0.0f};
    // Movement since the previous event of this pointer, in pixels.
    glm::vec2 delta{0.0f};
    bool dragging = false;
    // The object under the pointer when the event was raised (the raycast's hit), if any.
    Ref<GameObject> pointerCurrentRaycast;
    // The object that received the pointer-down (or would click), and the one being dragged.
    Ref<GameObject> pointerPress;
    Ref<GameObject> pointerDrag;
};

// Handler interfaces: a component implements the ones it wants; the routing finds the nearest
// object, from the hit object up through its parents, with an active handler of that kind and
// calls each such handler on it.
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& data) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& data) = 0;
};
// Called on release over the object that received the press.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& data) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& data) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& data) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& data) = 0;
};

}  // namespace engine::ui
