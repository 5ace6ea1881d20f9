#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/input/PointerInput.h"
#include "engine/ui/PointerEventData.h"

namespace engine::ui {

// A source of user-interface events. The first enabled module in the scene receives the
// window's pointer events (engine::PointerInput) at the start of every frame.
class BaseInputModule : public Component {
public:
    virtual void Process(const PointerEvent& event) = 0;
    void OnEnable() override;
    void OnDisable() override;
    ~BaseInputModule() override;
};

// The standard pointer-and-keyboard module: mouse and touch drive one pointer at a time.
//   Down   on the topmost raycast target (canvases by sorting order) goes to the nearest
//          pointer-down handler above it; a second finger while one is down is ignored.
//   Move   once the pointer has moved the EventSystem's pixelDragThreshold (on this object;
//          10 without one) from the press, the drag begins
//          (begin-drag, then a drag per move with the movement since the previous event);
//          below the threshold nothing is sent, so a tap never drags.
//   Up     pointer-up to the pressed object, then a click if the pointer is released over
//          the object that would click where it was pressed, then end-drag.
// A module that is disabled while a pointer is down ends that press without a click.
// Handlers run under World::SafeCall: one that throws is logged and the routing goes on.
class PointerInputModule final : public BaseInputModule {
public:
    void Process(const PointerEvent& event) override;
    void OnDisable() override;
    // The pointer being tracked, or -1.
    int activePointer() const { return active_ ? data_.pointerId : -1; }

private:
    void Press(glm::vec2 position);
    void MoveTo(glm::vec2 position);
    void Release(glm::vec2 position, bool cancelled);

    PointerEventData data_;
    Ref<GameObject> clickTarget_;
    bool active_ = false;
    float threshold_ = 10.0f;
};

}  // namespace engine::ui
