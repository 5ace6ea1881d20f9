/*
 * Turns one value into a needle angle and a percent label. SetVal clamps the value and feeds both:
 * the label changes at once, while the angle waits in targetAngle_ until the next Update. The
 * label and getRealVal share one rounding step, so the text and the fraction agree.
 */
#include "screens/in-game/TimingBar.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/ComponentRegistry.h"

struct TimingBarFields {
    static void Read(TimingBar& c, engine::FieldReader& r) {
        r.Read("rect", c.rect)
            .Read("angleRange", c.angleRange)
            .Read("clockHand", c.clockHand)
            .Read("percentText", c.percentText);
    }
};

namespace {
const engine::ComponentRegistrar<TimingBar> registrar("TimingBar", TimingBarFields::Read);

// Closeness to the middle, 0 at either end and 50 at 0.5, rounded half to even.
float RoundedCloseness(float val) {
    const float closeness = (1.0f - 2.0f * std::fabs(0.5f - val)) * 50.0f;
    return std::nearbyint(closeness);  // the default rounding mode rounds halves to even
}
}  // namespace

void TimingBar::SetVal(float val) {
    val = std::clamp(val, 0.0f, 1.0f);
    // With a range of 50, a value of 0.25 gives -50 * (0.5 - 1) = 25 degrees.
    targetAngle_ = -angleRange * (2.0f * val - 1.0f);
    SetPercent(val);
}

void TimingBar::SetValNow(float val) {
    SetVal(val);
}

std::string TimingBar::PercentLabel(float val) {
    const float rounded = RoundedCloseness(val);
    const int percent = static_cast<int>(rounded / 50.0f * 100.0f);
    return std::to_string(percent) + "%";
}

void TimingBar::SetPercent(float val) {
    if (percentText) percentText->SetText(PercentLabel(val));
}

float TimingBar::getRealVal(float val) {
    return RoundedCloseness(val) / 50.0f;
}

void TimingBar::Update() {
    // Written anew in each update, so a turn given to the needle elsewhere does not last.
    if (clockHand) clockHand->transform().SetLocalEulerAngles({0.0f, 0.0f, targetAngle_});
}
