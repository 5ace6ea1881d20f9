#pragma once

#include <array>
#include <cstdint>

// Knuth's subtractive generator, in the one form every course and obstacle layout is drawn
// from: a seed always gives the same sequence on every build and platform. Not the engine's
// global random source, which is unseeded and differs from play to play.
class SeededRandom final {
public:
    explicit SeededRandom(std::int32_t seed);

    // The next raw value in [0, 2147483647).
    std::int32_t Raw();
    // A double in [0, 1): Raw() / 2147483647.
    double Real();
    // An integer in [lo, hi): truncate(Real() * (hi - lo)) + lo.
    std::int32_t Int(std::int32_t lo, std::int32_t hi);
    // An integer in [0, n): truncate(Real() * n).
    std::int32_t Int(std::int32_t n);

private:
    std::array<std::int32_t, 56> state_{};  // entries 1..55 take part
    int a_ = 0;
    int b_ = 21;
};
