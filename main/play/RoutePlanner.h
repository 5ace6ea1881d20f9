#pragma once

#include <cstdint>
#include <vector>

#include "game/runner/MuscleGroup.h"

namespace flexrun {

// One thing standing on the road, as the planner sees it: where it stands (course point) and
// what passing it would do.
struct RouteFeature {
    enum class Kind { Pair, Moving, Obstacle };
    struct Gate {
        MuscleGroup group = MuscleGroup::None;
        std::int32_t value = 0;
    };
    Kind kind = Kind::Pair;
    int point = 0;
    // Pair: the left gate (lane -1.5), then the right one (lane +1.5). Moving: its one gate.
    // Obstacle: none.
    std::vector<Gate> gates;
};

// A muscle entry of the runner: the group it belongs to and its value (0 to 100).
struct MuscleValue {
    MuscleGroup type = MuscleGroup::None;
    std::int32_t value = 0;
};

// Chooses the gates worth most along a stage. The two gates of a pair overlap in the middle of
// the road, so a runner always passes exactly one of them; a moving gate and an obstacle can
// be left alone (obstacles always are). Values are kept within [0, 100] after every gate, so
// the order of the gates matters and the search tries every choice (a stage has at most a
// dozen features).
class RoutePlanner {
public:
    struct Plan {
        // One pick per feature, in the order given: the index of the gate to pass, or -1.
        std::vector<int> picks;
        std::int32_t points = 0;  // the runner's points after the plan
    };

    // The plan that ends with the most points; features must be in course order.
    static Plan Best(const std::vector<MuscleValue>& muscles,
                     const std::vector<RouteFeature>& features);

    // Points as the runner counts them: the sum of the values over 20, remainder dropped.
    static std::int32_t Points(const std::vector<MuscleValue>& muscles);
    // What passing `gate` does to the muscles (every entry of its group, or all for All).
    static void Apply(std::vector<MuscleValue>& muscles, RouteFeature::Gate gate);
};

}  // namespace flexrun
