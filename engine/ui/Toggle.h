#pragma once

#include "engine/rx/Subject.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

// An on/off switch. A tap flips it; `graphic` (the check mark) is shown while it is on.
// Listeners and valueChanged() hear every change of the state, whoever makes it, but not a
// SetIsOn with the value it already has.
class Toggle final : public Selectable, public IPointerClickHandler {
public:
    Ref<Graphic> graphic;
    UiEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool value);
    // Changes the state without telling anyone (as a screen sets its initial state).
    void SetIsOnWithoutNotify(bool value);
    // The stream of the state's changes.
    const Observable<bool>& valueChanged() const { return changes_; }

    void Awake() override;
    void OnPointerClick(PointerEventData& data) override;

private:
    void ShowGraphic();
    bool isOn_ = false;
    Subject<bool> changes_;
};

}  // namespace engine::ui
