/*
 * Fills a ring of 55 numbers from the seed, then makes each draw by subtracting one entry from
 * another and storing the result back. Every Real or Int call uses up exactly one Raw value, so
 * adding, dropping or reordering calls changes everything drawn afterwards.
 */
#include "game/course/SeededRandom.h"

#include <cstdlib>

namespace {

constexpr std::int32_t kMBig = 2147483647;
constexpr std::int32_t kMSeed = 161803398;

// 32-bit subtraction that wraps instead of overflowing.
std::int32_t WrapSub(std::int32_t x, std::int32_t y) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(x) - static_cast<std::uint32_t>(y));
}

}  // namespace

SeededRandom::SeededRandom(std::int32_t seed) {
    // INT32_MIN has no positive counterpart, so it shares the sequence of INT32_MAX.
    const std::int32_t d = seed == INT32_MIN ? kMBig : std::abs(seed);
    std::int32_t mj = WrapSub(kMSeed, d);
    state_[55] = mj;
    std::int32_t mk = 1;
    for (int i = 1; i < 55; ++i) {
        // 21 and 55 have no common factor, so the steps 21, 42, 8 and so on fill slots 1 to 54
        // once each.
        const int ii = (21 * i) % 55;
        state_[ii] = mk;
        mk = WrapSub(mj, mk);
        if (mk < 0) mk = WrapSub(mk, -kMBig);
        mj = state_[ii];
    }
    for (int round = 0; round < 4; ++round) {
        for (int i = 1; i < 56; ++i) {
            state_[i] = WrapSub(state_[i], state_[1 + (i + 30) % 55]);
            if (state_[i] < 0) state_[i] = WrapSub(state_[i], -kMBig);
        }
    }
    a_ = 0;
    b_ = 21;
}

std::int32_t SeededRandom::Raw() {
    if (++a_ >= 56) a_ = 1;
    if (++b_ >= 56) b_ = 1;
    std::int32_t r = WrapSub(state_[a_], state_[b_]);
    if (r == kMBig) --r;
    if (r < 0) r = WrapSub(r, -kMBig);
    state_[a_] = r;
    return r;
}

double SeededRandom::Real() {
    return Raw() * (1.0 / kMBig);
}

std::int32_t SeededRandom::Int(std::int32_t lo, std::int32_t hi) {
    // Subtracting as doubles keeps a wide range from overflowing 32 bits.
    const double range = static_cast<double>(hi) - static_cast<double>(lo);
    return static_cast<std::int32_t>(static_cast<std::int64_t>(Real() * range) + lo);
}

std::int32_t SeededRandom::Int(std::int32_t n) {
    return static_cast<std::int32_t>(Real() * n);
}
