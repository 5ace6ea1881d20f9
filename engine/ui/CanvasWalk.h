#pragma once

#include <glm/mat4x4.hpp>

#include "engine/scene/FunctionRef.h"

#include "engine/ui/UiTypes.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

class Canvas;
class RectTransform;

// One active object of a canvas's tree as the walk reaches it.
struct CanvasNode {
    GameObject* object = nullptr;
    RectTransform* rectTransform = nullptr;  // nullptr for a plain object
    glm::mat4 toCanvas{1.0f};                // local space to root-canvas units
    Rect rect;                               // in local space
    bool hasClip = false;
    Rect clip;  // root-canvas units
};

// Visits the active objects of `canvas`'s tree parents first, in sibling order (drawing
// order), computing each placement once from its parent's. Canvases below it that draw
// separately are skipped with their trees; they are walked as canvases of their own.
void WalkCanvas(Canvas& canvas, FunctionRef<void(const CanvasNode&)> visit);

}  // namespace engine::ui
