/*
 * Turns measured draw times into a scene scale, and a scale into a pixel size. On an automatic
 * scale, FitScreen sets the floor that Seed and Report clamp to, and Report moves the value once a
 * full window of frames is in; on a fixed scale all three return at once.
 */
#include "engine/render/RenderScale.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace engine {
namespace {

// Scales move in steps of 1/20 so the scene's size does not change for a few pixels.
constexpr float kStep = 0.05f;

float Quantise(float v, float lowest) {
    // The small addend keeps a value already on a step from falling to the one below through
    // rounding. For example, 0.707 / 0.05 is 14.14, which gives 14 steps, or 0.70.
    return std::clamp(std::floor(v / kStep + 1e-4f) * kStep, lowest, RenderScale::kMax);
}

}  // namespace

RenderScale::RenderScale(float fixed) : value_(std::clamp(fixed, kMin, kMax)) {}

RenderScale RenderScale::Automatic() {
    RenderScale s(kMax);
    s.automatic_ = true;
    return s;
}

std::optional<RenderScale> RenderScale::Parse(std::string_view text) {
    if (text == "auto") return Automatic();
    float v = 0.0f;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || !(v >= kMin && v <= kMax))
        return std::nullopt;
    return RenderScale(v);
}

glm::ivec2 RenderScale::SceneSize(glm::ivec2 screen) const {
    if (value_ >= kMax) return screen;
    return {std::max(1, static_cast<int>(std::lround(static_cast<float>(screen.x) * value_))),
            std::max(1, static_cast<int>(std::lround(static_cast<float>(screen.y) * value_)))};
}

void RenderScale::FitScreen(glm::ivec2 screen) {
    if (!automatic_ || screen.y <= 0) return;
    autoMin_ = std::clamp(kAutoMinHeight / static_cast<float>(screen.y), kMin, kMax);
    value_ = std::max(value_, autoMin_);
}

void RenderScale::Seed(float value) {
    if (!automatic_) return;
    value_ = Quantise(value, autoMin_);
    seeded_ = true;
}

void RenderScale::Report(float drawMs) {
    if (!automatic_ || !(drawMs >= 0.0f)) return;
    recentMs_[static_cast<std::size_t>(framesSinceChange_ % kWindow)] = drawMs;
    // A change waits for a full window of frames drawn at the current scale.
    if (++framesSinceChange_ < kWindow) return;
    std::array<float, kWindow> sorted = recentMs_;
    std::nth_element(sorted.begin(), sorted.begin() + kWindow / 2, sorted.end());
    const float medianMs = sorted[kWindow / 2];
    const float target = kFrameBudgetMs * kDrawShare;
    float next = value_;
    // The target is 10 ms: a median of 20 ms at scale 1 gives sqrt(0.5) = 0.707, so 0.70. Medians
    // from 6 to 10.5 ms change nothing, which stops the scale swinging between two steps.
    if (medianMs > target * 1.05f)
        next = Quantise(value_ * std::sqrt(target / medianMs), autoMin_);
    else if (medianMs < target * 0.6f)
        next = Quantise(value_ + kStep, autoMin_);
    if (next == value_) return;
    value_ = next;
    // Restarting the count makes the next eight reports overwrite the times measured at the old
    // scale.
    framesSinceChange_ = 0;
}

}  // namespace engine
