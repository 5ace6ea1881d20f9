#pragma once

#include <array>
#include <cstddef>
#include <utility>
#include <vector>

#include "engine/platform/Random.h"

namespace Tavel::Core {

// Random picks and shuffles over the engine's global random source, which the game never seeds:
// results differ from play to play even where the caller otherwise works from a seed.
class EnumerableExtensions {
public:
    // An element drawn uniformly; the element type's default value for a missing or empty list.
    template <class T>
    static T RandomPick(const std::vector<T>* list) {
        if (!list || list->empty()) return T{};
        return (*list)[static_cast<std::size_t>(
            engine::Random::Range(0, static_cast<int>(list->size())))];
    }
    template <class T>
    static T RandomPick(const std::vector<T>& list) {
        return RandomPick(&list);
    }
    // The same with a seeded generator; R provides Next(maxExclusive), a whole number below it.
    template <class T, class R>
    static T RandomPick(const std::vector<T>& list, R& random) {
        if (list.empty()) return T{};
        return list[static_cast<std::size_t>(random.Next(static_cast<int>(list.size())))];
    }

    // Shuffles in place, swapping each element i (from the last down to 1) with one drawn from
    // 0 .. i-1, never i itself: every element leaves its place, so the result is always one
    // cycle through all elements. Fewer than two elements are left as they are.
    template <class It>
    static void Shuffle(It first, It last) {
        const auto n = static_cast<int>(last - first);
        for (int i = n - 1; i >= 1; --i) {
            const int j = engine::Random::Range(0, i);
            using std::swap;
            swap(first[i], first[j]);
        }
    }
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        Shuffle(list.begin(), list.end());
    }
    template <class T, std::size_t N>
    static void Shuffle(std::array<T, N>& array) {
        Shuffle(array.begin(), array.end());
    }
    template <class T, std::size_t N>
    static void Shuffle(T (&array)[N]) {
        Shuffle(array, array + N);
    }
};

}  // namespace Tavel::Core
