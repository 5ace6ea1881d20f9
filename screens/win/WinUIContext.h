#pragma once

#include "engine/scene/Ref.h"
#include "game/runner/RunnerStats.h"

namespace Project::Screens::WinUI {

// What the win screen shows: the statistics of the figure that reached the goal.
struct WinUIContext {
    explicit WinUIContext(engine::Ref<RunnerStats> s) : stats(std::move(s)) {}
    engine::Ref<RunnerStats> stats;
};

}  // namespace Project::Screens::WinUI
