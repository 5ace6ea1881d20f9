#pragma once

#include "engine/platform/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"

namespace engine::ui {

// Base of the controls (buttons, toggles, sliders): interactable or not, and the tint of its
// target graphic for the normal, pressed and disabled looks. The target defaults to the
// graphic on the control's own object.
class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    Ref<Graphic> targetGraphic;
    Color normalColor = Color::white();
    Color pressedColor = Color::FromBytes(200, 200, 200);
    Color disabledColor = Color::FromBytes(200, 200, 200, 128);

    bool interactable() const { return interactable_; }
    void SetInteractable(bool value);
    bool pressed() const { return pressed_; }
    // Interactable and on an active object.
    bool IsInteractable() const { return interactable_ && isActiveAndEnabled(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;

protected:
    void ApplyTint();

private:
    bool interactable_ = true;
    bool pressed_ = false;
};

}  // namespace engine::ui
