/*
 * Reads a built stage's gates and obstacles back from its scene objects and turns them into
 * entries in course order. Read() places each object with NearestPoint, and uses LaneAt to tell
 * the left gate of a pair from the right and to locate obstacles. Features() then gives the
 * planner its view of the same entries, index for index.
 */
#include "main/play/StageLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "engine/scene/GameObject.h"
#include "game/course/CourseData.h"
#include "game/course/CourseView.h"
#include "game/stage/StageView.h"
#include "game/stage/gates/GateData.h"
#include "game/stage/gates/GateView.h"
#include "game/stage/gates/MovingGateView.h"
#include "game/stage/gates/ObstacleGeneratorView.h"
#include "game/stage/gates/ObstacleView.h"

namespace flexrun {

using Project::Game::Course::GateView;
using Project::Game::Course::MovingGateView;
using Project::Game::Course::ObstacleView;

// Measures on the ground plane only, so an object's height does not matter, and compares squared
// distances, which order the same way. On a tie the lower index wins; a course without points
// gives 0.
int StageLayout::NearestPoint(const CourseData& course, glm::vec3 position) {
    int best = 0;
    float bestDistance = std::numeric_limits<float>::max();
    for (int i = 0; i < course.count(); ++i) {
        const glm::vec3 d = course.GetPointAt(static_cast<float>(i), 0.0f).position() - position;
        const float distance = d.x * d.x + d.z * d.z;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

// Projects the offset from the point onto the road's right-hand direction, so distance along the
// road and height drop out. At orientation 0 right is +x, so an object 1.5 to the -x side gives
// -1.5; at 90 degrees right is -z.
float StageLayout::LaneAt(const CourseData& course, int point, glm::vec3 position) {
    const CoursePoint p = course.GetPointAt(static_cast<float>(point), 0.0f);
    const float o = glm::radians(p.orientation());
    const glm::vec3 right(std::cos(o), 0.0f, -std::sin(o));
    return glm::dot(position - p.position(), right);
}

StageLayout StageLayout::Read(const Project::Game::Stage::View::StageView& stage) {
    StageLayout layout;
    if (!stage.obstacleGeneratorView || !stage.courseView || !stage.courseView->courseData)
        return layout;
    const CourseData& course = *stage.courseView->courseData;
    engine::GameObject& generator = stage.obstacleGeneratorView->gameObject();

    struct Placed {
        int point;
        float lane;
        GateView* gate;
    };
    std::vector<Placed> pairGates;
    // Moving gates are GateViews too, so this loop meets both kinds and the cast below separates
    // them.
    for (GateView* gate : generator.GetComponentsInChildren<GateView>()) {
        // Without data there is no muscle group to read.
        if (!gate->data) continue;
        const glm::vec3 at = gate->transform().position();
        const int point = NearestPoint(course, at);
        if (dynamic_cast<MovingGateView*>(gate)) {
            Entry e;
            e.feature.kind = RouteFeature::Kind::Moving;
            e.feature.point = point;
            e.feature.gates.push_back({gate->data->muscleGroup, gate->value});
            // Filled in step with feature.gates, so a planner's pick indexes both lists.
            e.gates.emplace_back(gate);
            layout.entries_.push_back(std::move(e));
        } else {
            pairGates.push_back({point, LaneAt(course, point, at), gate});
        }
    }
    // The two gates of a pair share a point; the left one comes first.
    std::sort(pairGates.begin(), pairGates.end(), [](const Placed& a, const Placed& b) {
        return a.point != b.point ? a.point < b.point : a.lane < b.lane;
    });
    // Each pass gathers the gates that share a point. With points 12, 12, 20, 20 the first pass
    // takes indices 0 and 1 and leaves i at 2. The number is not checked, so a gate alone at its
    // point becomes an entry with one gate.
    for (std::size_t i = 0; i < pairGates.size();) {
        Entry e;
        e.feature.kind = RouteFeature::Kind::Pair;
        e.feature.point = pairGates[i].point;
        std::size_t j = i;
        for (; j < pairGates.size() && pairGates[j].point == pairGates[i].point; ++j) {
            GateView* gate = pairGates[j].gate;
            e.feature.gates.push_back({gate->data->muscleGroup, gate->value});
            e.gates.emplace_back(gate);
        }
        layout.entries_.push_back(std::move(e));
        i = j;
    }
    for (ObstacleView* obstacle : generator.GetComponentsInChildren<ObstacleView>()) {
        const glm::vec3 at = obstacle->transform().position();
        Entry e;
        e.feature.kind = RouteFeature::Kind::Obstacle;
        e.feature.point = NearestPoint(course, at);
        // Only obstacles get a lane; entries for gates keep 0.
        e.lane = LaneAt(course, e.feature.point, at);
        layout.entries_.push_back(std::move(e));
    }
    // The planner needs course order, but entries were added kind by kind. Being stable, the sort
    // keeps moving gates before pairs and pairs before obstacles at the same point.
    std::stable_sort(
        layout.entries_.begin(), layout.entries_.end(),
        [](const Entry& a, const Entry& b) { return a.feature.point < b.feature.point; });
    return layout;
}

// Keeps the order of entries(), so pick i of a plan made from this list belongs to entry i.
std::vector<RouteFeature> StageLayout::Features() const {
    std::vector<RouteFeature> out;
    out.reserve(entries_.size());
    for (const Entry& e : entries_) out.push_back(e.feature);
    return out;
}

}  // namespace flexrun
