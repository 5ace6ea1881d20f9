#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

// A control that runs its click listeners when tapped (released over itself) while
// interactable.
class Button final : public Selectable, public IPointerClickHandler {
public:
    UiEvent<> onClick;

    void OnPointerClick(PointerEventData& data) override;
    // What a tap does, for code and tests: runs the listeners when interactable and active.
    void Click();
};

}  // namespace engine::ui
