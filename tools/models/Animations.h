#pragma once

#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "tools/models/Figure.h"

namespace flexrun::tools {

// One sampled animation: per key time, a local rotation per joint and the hips' offset.
struct SampledClip {
    std::string name;
    std::vector<float> times;
    std::vector<std::vector<glm::quat>> rotations;  // [joint][key]
    std::vector<glm::vec3> hipsOffset;              // [key], added to the rest position
};

// The figure's clips. Loops end where they begin; one-shots (Hurt, the cheers and gate poses)
// start and end near the run pose's middle so they blend back cleanly:
//   "Idle" (2 s), "Run" (0.7 s), "Dance" (1.6 s), "Hurt" (0.6 s: knocked back, then a tucked
//   hop over the barrier), "Cheer1" (1.2 s),
//   "Cheer2" (1.2 s), "Curl" (1 s, dumbbell curls), "BenchPress" (1 s, pressing up from
//   the back, used on the carpet), "Squat" (1 s), "Crunch" (1 s, sit-up on the carpet).
std::vector<SampledClip> BuildClips(const Figure& figure);

inline constexpr float kHurtSeconds = 0.6f;

// Where each joint of `figure` stands (in the figure's frame) at key `key` of `clip`.
std::vector<glm::vec3> JointPositions(const Figure& figure, const SampledClip& clip,
                                      std::size_t key);

}  // namespace flexrun::tools
