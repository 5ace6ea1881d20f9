#pragma once

#include <cstdint>

// The number of segments of a stage's course: stage x 5 + 40, clamped to [50, 130]
// (50 for stages 1 and 2, 130 from stage 18 on). Computed in 64 bits so that huge stage
// numbers give the longest course rather than a wrapped-around short one.
inline int StageCourseLength(std::int32_t stage) {
    const std::int64_t length = static_cast<std::int64_t>(stage) * 5 + 40;
    return static_cast<int>(length < 50 ? 50 : length > 130 ? 130 : length);
}
