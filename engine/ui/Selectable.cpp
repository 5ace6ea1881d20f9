/*
 * Tracks whether a control is pressed or interactable and rewrites the target graphic's tint after
 * each change, so state is always set before ApplyTint() runs.
 */
#include "engine/ui/Selectable.h"

namespace engine::ui {

void Selectable::SetInteractable(bool value) {
    interactable_ = value;
    if (!value) pressed_ = false;
    ApplyTint();
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = Ref<Graphic>(GetComponent<Graphic>());
}

void Selectable::OnEnable() {
    ApplyTint();
}

void Selectable::OnDisable() {
    pressed_ = false;
    ApplyTint();
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    pressed_ = true;
    ApplyTint();
}

void Selectable::OnPointerUp(PointerEventData&) {
    pressed_ = false;
    ApplyTint();
}

void Selectable::ApplyTint() {
    if (!targetGraphic) return;
    // Disabled wins over pressed. A colour field changed from outside shows only at the next call.
    targetGraphic->tint = !interactable_ ? disabledColor : pressed_ ? pressedColor : normalColor;
}

}  // namespace engine::ui
