#pragma once

#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

// A horizontal value control: pressing or dragging along its rectangle sets the value between
// minValue and maxValue; fillRect (if set) is stretched from the left to the value.
class Slider final : public Selectable, public IDragHandler {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    Ref<RectTransform> fillRect;
    UiEvent<float> onValueChanged;

    float value() const { return value_; }
    // Clamped (and rounded with wholeNumbers); listeners hear real changes only.
    void SetValue(float v);
    float normalizedValue() const;

    void OnPointerDown(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;

private:
    void SetFromScreen(glm::vec2 screenPoint);
    void UpdateFill();
    float value_ = 0.0f;
};

}  // namespace engine::ui
