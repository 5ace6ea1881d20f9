#pragma once

#include <cstdint>
#include <vector>

#include "core/helper/Attributes.h"
#include "core/model-view/AbstractView.h"
#include "engine/scene/Ref.h"
#include "game/stage/StageContext.h"

namespace engine {
class GameObject;
}

class CourseView;
class FollowerView;

namespace Project::Game {
class CameraView;
class ControllerView;
}  // namespace Project::Game

namespace Project::Game::Runner {
class RunnerView;
}

namespace Project::Game::Course {
class CarpetView;
class ObstacleGeneratorView;
}  // namespace Project::Game::Course

namespace Project::Game::Stage::View {

// The root of one stage. SetContext builds, in this order, the camera rig, the course, the
// player's runner, the drag controller and the obstacles, and wires them: drags steer the
// runner (the first one starts the run), and when the runner reaches the goal it walks onto
// the carpet, turns round and dances while the camera zooms in, the win screen opens, the
// stage number advances and confetti plays. Everything the stage creates is tied to its
// object, so disposing of the stage view (or destroying its object) removes the whole stage.
class StageView final : public Tavel::Core::AbstractView {
public:
    static constexpr const char* kPath = "Prefabs/Game/Stage/StageView";
    static constexpr float kLanePerPixel = 0.009f;  // about 111 pixels of drag per lane unit

    engine::Ref<CameraView> cameraView;
    engine::Ref<CourseView> courseView;
    engine::Ref<Runner::RunnerView> runner;
    engine::Ref<ControllerView> controllerView;
    engine::Ref<Course::ObstacleGeneratorView> obstacleGeneratorView;
    engine::Ref<Course::CarpetView> carpet;  // laid beyond the goal while the course is made
    std::int32_t maxLane = 3;                // the largest lane offset either way
    std::vector<engine::Ref<FollowerView>> followers;  // in creation order

    // A copy of the stage template under `parent` (nullptr: the scene's top level). Throws
    // engine::AssetError when the template is missing or has no StageView on its root.
    static StageView* Create(engine::GameObject* parent);
    static constexpr Tavel::Core::DontMissAttribute kCreateMarker{};

    // Builds the stage: the course and the obstacles from the context's stage number, the
    // runner's character from the stored stage number. Call once per view. Failures of the
    // parts' templates reach the caller; what was made so far ends with the stage view.
    void SetContext(const StageContext& context);
    // Makes the number of followers equal to `point` (creating new ones, deactivating the
    // surplus from the end of the list) and lays them out five abreast behind the runner.
    void CheckFollower(int point);
    // Disposes of this stage and opens a new one for the stored stage number.
    void Restart();

private:
    void OnCreateGoal();
    void ChangeLane(float x);
    void Result(bool isReachGoal);
    void OnCarpetReached();
    // Adds one to the stored day (saturating) and saves it in the background; a failed save is
    // reported to SaveNotice and the win goes on.
    void SaveNextStage();
    // Ties a view made for this stage to the stage's object: it is disposed when that object
    // is destroyed. Returns the view.
    template <class V>
    V* Own(V* view);
};

}  // namespace Project::Game::Stage::View
