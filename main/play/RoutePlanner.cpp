/*
 * Finds the best route by trying every allowed combination of gates, depth first, and carrying the
 * muscle values along each branch.
 */
#include "main/play/RoutePlanner.h"

#include <algorithm>

namespace flexrun {
namespace {

std::int32_t RawSum(const std::vector<MuscleValue>& muscles) {
    std::int32_t sum = 0;
    for (const MuscleValue& m : muscles) sum += m.value;
    return sum;
}

struct Search {
    const std::vector<RouteFeature>& features;
    std::vector<int> picks;
    std::vector<int> bestPicks;
    // Below the sum of any values within 0 to 100, so the first complete route is accepted even
    // when it ends at 0.
    std::int32_t bestRaw = -1;

    void Visit(std::size_t index, const std::vector<MuscleValue>& muscles) {
        if (index == features.size()) {
            const std::int32_t raw = RawSum(muscles);
            // Compares raw sums, so routes with equal points are still told apart. On a tie the
            // first one found stays, which favours leaving a gate, then the left one.
            if (raw > bestRaw) {
                bestRaw = raw;
                bestPicks = picks;
            }
            return;
        }
        const RouteFeature& f = features[index];
        const int gates = static_cast<int>(f.gates.size());
        // A pair cannot be left alone; a moving gate can.
        const bool mayLeave = f.kind != RouteFeature::Kind::Pair || gates == 0;
        // A pair without gates gets -1 too; otherwise the loop would not run and no route would be
        // completed.
        for (int pick = mayLeave ? -1 : 0; pick < gates; ++pick) {
            // Each choice works on its own copy, so the next one starts from the same values.
            std::vector<MuscleValue> next = muscles;
            if (pick >= 0) RoutePlanner::Apply(next, f.gates[static_cast<std::size_t>(pick)]);
            picks[index] = pick;
            Visit(index + 1, next);
        }
    }
};

}  // namespace

std::int32_t RoutePlanner::Points(const std::vector<MuscleValue>& muscles) {
    return RawSum(muscles) / 20;
}

void RoutePlanner::Apply(std::vector<MuscleValue>& muscles, RouteFeature::Gate gate) {
    for (MuscleValue& m : muscles)
        if (gate.group == MuscleGroup::All || m.type == gate.group)
            m.value = std::clamp(m.value + gate.value, 0, 100);
}

RoutePlanner::Plan RoutePlanner::Best(const std::vector<MuscleValue>& muscles,
                                      const std::vector<RouteFeature>& features) {
    // The picks are sized up front because Visit writes them by index.
    Search search{features, std::vector<int>(features.size(), -1), {}, -1};
    search.Visit(0, muscles);
    Plan plan;
    plan.picks = search.bestPicks;
    plan.points = search.bestRaw / 20;
    return plan;
}

}  // namespace flexrun
