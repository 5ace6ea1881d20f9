/*
 * Draws pseudo-random numbers from a generator kept as a slot of the current ProcessState, so
 * switching that state also switches the sequence. The slot seeds itself from std::random_device
 * on first use; InitState overwrites this, and equal seeds then give equal sequences. Floats,
 * integers and points all derive from NextUInt and so share one sequence.
 */
#include "engine/platform/Random.h"

#include <random>

#include "engine/platform/ProcessState.h"

namespace engine {
namespace {
struct RandomState {
    std::uint32_t s[4];
    RandomState() {
        std::random_device device;
        Seed(device());
    }
    void Seed(std::uint32_t seed) {
        // splitmix32 spreads one seed over the four words (never all zero).
        for (auto& word : s) {
            seed += 0x9E3779B9u;
            std::uint32_t z = seed;
            z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
            z = (z ^ (z >> 13)) * 0xC2B2AE35u;
            word = z ^ (z >> 16);
        }
        if ((s[0] | s[1] | s[2] | s[3]) == 0) s[0] = 1;
    }
    static std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
    std::uint32_t Next() {
        const std::uint32_t result = Rotl(s[1] * 5, 7) * 9;
        const std::uint32_t t = s[1] << 9;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = Rotl(s[3], 11);
        return result;
    }
};

RandomState& State() { return ProcessState::Current().Get<RandomState>(); }
}  // namespace

void Random::InitState(std::uint32_t seed) { State().Seed(seed); }

std::uint32_t Random::NextUInt() { return State().Next(); }

// The top 24 bits fit a float exactly, so the largest draw gives 16777215 / 16777215 = 1.
float Random::value() { return static_cast<float>(NextUInt() >> 8) / 16777215.0f; }

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened before subtracting, since INT_MIN to INT_MAX would overflow an int.
    const std::uint64_t span =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Scales the draw by the span: for Range(0, 10), a draw of 0x80000000 gives (2^31 * 10) >> 32
    // = 5.
    const std::uint64_t pick = (static_cast<std::uint64_t>(NextUInt()) * span) >> 32;
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(pick));
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
}

glm::vec3 Random::insideUnitSphere() {
    // Points of the cube outside the sphere are redrawn, so the number of draws used varies.
    for (;;) {
        glm::vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) return p;
    }
}

}  // namespace engine
