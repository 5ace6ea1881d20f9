#pragma once

#include "core/helper/Attributes.h"
#include <cstdint>
#include <memory>

#include "game/stage/gates/GateView.h"

class CourseData;

namespace Project::Game::Course {

// A single gate that slides across the middle of the road, between lanes -1.5 and +1.5 and back
// every 2π/3 seconds of game time, each gate with its own phase. Its yaw is left as the
// obstacle generator set it.
class MovingGateView final : public GateView {
public:
    static constexpr const char* kPath = "Prefabs/Game/Gates/MovingGateView";

    // A copy of the moving gate template under `parent` (nullptr: the top level). Throws
    // engine::AssetError when the template is missing or has no MovingGateView on its root.
    static MovingGateView* CreateMoving(engine::GameObject* parent);
    static constexpr Tavel::Core::DontMissAttribute kCreateMarker{};

    // Binds the gate to course point `pos` with a phase drawn from [0, 100] (the engine's
    // global random source) and places it where its sway has it now.
    void SetPosition(std::int32_t pos, std::shared_ptr<const CourseData> courseData);

    // The lane of a sway of phase `offset` at game time `t` seconds.
    static float SwayLane(float offset, float t);

    void Update() override;

protected:
    std::shared_ptr<const CourseData> courseData;
    std::int32_t position = 0;

private:
    void Sway();
    float offset = 0.0f;  // phase of the sway, radians
};

}  // namespace Project::Game::Course
