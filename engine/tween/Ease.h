#pragma once

#include <cstdint>

namespace engine {

// Easing curves: how a tween's progress (0..1 of its time) maps to its blend of start and end.
// Back and Elastic overshoot below 0 or above 1 on purpose.
enum class Ease : std::uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// The eased value of t (clamped to 0..1); 0 at t = 0 and 1 at t = 1 for every curve.
float EvaluateEase(Ease ease, float t);

}  // namespace engine
