#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

// A dial whose needle swings over ±angleRange degrees and whose label shows how close the value
// is to the middle of the range: 100% at 0.5, 0% at either end.
class TimingBar final : public engine::Component {
public:
    // The bar's rectangle, kept for layout tools; nothing here reads it.
    engine::Ref<engine::ui::RectTransform> rect;

    // Clamps val to 0..1, turns the needle (+angleRange at 0, upright at 0.5, -angleRange at 1)
    // and updates the label.
    void SetVal(float val);
    // The same as SetVal: the needle never eases, so "now" and "eventually" coincide.
    void SetValNow(float val);
    // Writes the label for val without clamping (val outside 0..1 gives negative percentages).
    void SetPercent(float val);
    // The label's closeness as a fraction, 0..1 in steps of 0.02 for val in 0..1.
    static float getRealVal(float val);
    // The label's text for val: twice the closeness rounded half to even, followed by "%".
    static std::string PercentLabel(float val);

    float targetAngle() const { return targetAngle_; }

    void Update() override;

private:
    friend struct TimingBarFields;
    float angleRange = 50.0f;
    engine::Ref<engine::GameObject> clockHand;  // the needle, turned about the screen's z axis
    float targetAngle_ = 0.0f;
    engine::Ref<engine::ui::Text> percentText;
};
