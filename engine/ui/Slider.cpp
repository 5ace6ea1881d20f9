/*
 * Turns a pointer's x position into a value: pressing and dragging go through SetFromScreen() to
 * SetValue(), which stores a changed value, moves the fill and then calls the listeners, so a
 * listener already reads the new value.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

void Slider::SetValue(float v) {
    // The limits may come in either order, but std::clamp needs the lower one first.
    v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
    if (wholeNumbers) v = std::round(v);
    if (v == value_) return;
    value_ = v;
    UpdateFill();
    onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
    return maxValue == minValue ? 0.0f : (value_ - minValue) / (maxValue - minValue);
}

void Slider::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    if (IsInteractable()) SetFromScreen(data.position);
}

void Slider::OnDrag(PointerEventData& data) {
    if (IsInteractable()) SetFromScreen(data.position);
}

void Slider::SetFromScreen(glm::vec2 p) {
    const RectTransform* rt = GetComponent<RectTransform>();
    if (!rt) return;
    const Rect r = rt->ScreenRect();
    if (r.width <= 0.0f) return;
    // With limits 0 and 10, x 150 on a slider spanning pixels 100 to 300 gives 0.25, so 2.5.
    SetValue(minValue + (maxValue - minValue) * std::clamp((p.x - r.x) / r.width, 0.0f, 1.0f));
}

void Slider::UpdateFill() {
    if (!fillRect) return;
    fillRect->anchorMin = {0.0f, 0.0f};
    fillRect->anchorMax = {normalizedValue(), 1.0f};
}

}  // namespace engine::ui
