#include "engine/render/RenderScale.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace engine {
namespace {

// Scales move in steps of 1/20 so the scene's size does not change for a few pixels.
constexpr float kStep = 0.05f;
// Frames between two changes, and the measured frames an average needs before it counts.
constexpr int kSettleFrames = 8;

float Quantise(float v) {
    return std::clamp(std::floor(v / kStep + 1e-4f) * kStep, RenderScale::kAutoMin,
                      RenderScale::kMax);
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

void RenderScale::Seed(float value) {
    if (!automatic_) return;
    value_ = Quantise(value);
    seeded_ = true;
}

void RenderScale::Report(float sceneMs) {
    if (!automatic_ || !(sceneMs >= 0.0f)) return;
    averageMs_ = averageMs_ < 0.0f ? sceneMs : averageMs_ * 0.75f + sceneMs * 0.25f;
    if (++framesSinceChange_ < kSettleFrames) return;
    const float target = kFrameBudgetMs * kSceneShare;
    float next = value_;
    if (averageMs_ > target * 1.05f)
        next = Quantise(value_ * std::sqrt(target / averageMs_));
    else if (averageMs_ < target * 0.6f)
        next = Quantise(value_ + kStep);
    if (next == value_) return;
    value_ = next;
    averageMs_ = -1.0f;
    framesSinceChange_ = 0;
}

}  // namespace engine
