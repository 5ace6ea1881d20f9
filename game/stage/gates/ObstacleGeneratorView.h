#pragma once

#include "core/helper/Attributes.h"
#include <memory>
#include <optional>
#include <vector>

#include "core/model-view/AbstractView.h"
#include "game/runner/MuscleGroup.h"
#include "game/stage/gates/GateDataMaster.h"

namespace engine {
class GameObject;
}
class CourseData;
class SeededRandom;

namespace Project::Game::Course {

class ObstacleView;

// Lays out everything that stands on a course: pairs of gates, moving gates and obstacles.
// The slots (course points) come from the stage's seeded generator alone, so a stage always
// has the same slots; what fills each slot comes from the engine's unseeded random source and
// changes from play to play. The first nine slots dealt get a muscle gate; later ones an
// obstacle, a random gate pair, a random moving gate or nothing. Everything laid out becomes a
// child of the generator's object and ends with it.
class ObstacleGeneratorView final : public Tavel::Core::AbstractView {
public:
    static constexpr const char* kPath = "Prefabs/Game/Course/ObstacleGeneratorView";

    // Muscle groups still to be dealt, consumed from the front: one generator serves one course.
    std::vector<MuscleGroup> partList;
    // Obstacle templates, set on the generator's template; chosen by index.
    std::vector<std::shared_ptr<ObstacleView>> obstaclePrefs;

    ObstacleGeneratorView();

    // A copy of the generator's template under `parent` (the stage passes the course view's
    // object). Throws engine::AssetError when the template is missing or has no
    // ObstacleGeneratorView on its root.
    static ObstacleGeneratorView* Create(engine::GameObject* parent);
    static constexpr Tavel::Core::DontMissAttribute kCreateMarker{};

    // Lays out the whole course, once per generator. Throws std::runtime_error when the gate
    // catalogue has no positive gate for a muscle group it deals, std::out_of_range for an
    // obstacle slot when no obstacle template is set.
    void Generate(int seed, std::shared_ptr<const CourseData> courseData);

    // The slots of a course of `count` points as `r` deals them: point 12 first, each further
    // one 7 to 12 points on, none in the last 10 points. Advances `r`.
    static std::vector<int> Slots(SeededRandom& r, int count);

private:
    // The gate catalogue, read from the asset store once per Generate, when the first gate
    // needs it, and dropped when the course is laid out.
    const GateDataMaster::Catalogue& Gates();
    std::optional<GateDataMaster::Catalogue> gates_;

    void CreateDouble(const std::shared_ptr<const CourseData>& courseData, SeededRandom& r, int i,
                      MuscleGroup muscleGroup);
    void CreateMoving(const std::shared_ptr<const CourseData>& courseData, SeededRandom& r, int i,
                      MuscleGroup muscleGroup);
    void CreateObstacle(const std::shared_ptr<const CourseData>& courseData, int i,
                        int obstacleIndex, int obstacleLane);
};

}  // namespace Project::Game::Course
