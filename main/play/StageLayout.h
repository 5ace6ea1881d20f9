#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "engine/scene/Ref.h"
#include "main/play/RoutePlanner.h"

class CourseData;

namespace Project::Game::Course {
class GateView;
}
namespace Project::Game::Stage::View {
class StageView;
}

namespace flexrun {

// What a built stage placed on its road, read from its objects: the gate pairs, moving gates
// and obstacles in course order, each with the course point it stands at, the lane of an
// obstacle, and handles to its gates (a gate that has been passed is gone).
class StageLayout {
public:
    struct Entry {
        RouteFeature feature;
        float lane = 0.0f;  // obstacles: the lane they stand on
        std::vector<engine::Ref<Project::Game::Course::GateView>> gates;  // as feature.gates
    };

    // Reads the stage's generator; empty when the stage has none yet.
    static StageLayout Read(const Project::Game::Stage::View::StageView& stage);

    const std::vector<Entry>& entries() const { return entries_; }
    std::vector<RouteFeature> Features() const;

    // Where a world position lies on `course`: the nearest course point and the sideways
    // offset from the centre line there (negative to the left).
    static int NearestPoint(const CourseData& course, glm::vec3 position);
    static float LaneAt(const CourseData& course, int point, glm::vec3 position);

private:
    std::vector<Entry> entries_;
};

}  // namespace flexrun
