#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

namespace engine {

// The engine's global random source (xoshiro128**). Unseeded by default: every World starts
// from fresh entropy, so plays differ; tests and replays call InitState for a fixed sequence.
// The state lives in the current World.
class Random {
public:
    static void InitState(std::uint32_t seed);
    // A float in [0, 1], both ends included.
    static float value();
    // An integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // A float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    // A point inside (or on) the sphere of radius 1.
    static glm::vec3 insideUnitSphere();
    // The next raw 32-bit draw.
    static std::uint32_t NextUInt();
};

}  // namespace engine
