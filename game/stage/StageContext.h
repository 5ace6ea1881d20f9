#pragma once

#include <cstdint>

namespace Project::Game::Stage {

// What a stage is built from: the stage number, which seeds the course and the obstacles and
// sets the course's length.
struct StageContext {
    explicit StageContext(std::int32_t stage_) : stage(stage_) {}

    std::int32_t stage = 1;
};

}  // namespace Project::Game::Stage
