#include "game/stage/gates/MovingGateView.h"

#include <cmath>
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"
#include "engine/platform/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "game/course/CourseData.h"

namespace Project::Game::Course {

namespace {

const engine::ComponentRegistrar<MovingGateView> registrar(
    "MovingGateView", [](MovingGateView& c, engine::FieldReader& r) { ReadGateViewFields(c, r); });

constexpr float kSwayLanes = 1.5f;  // half the slide, world units either side of the centre
constexpr float kSwayRate = 3.0f;   // radians of phase per second

}  // namespace

MovingGateView* MovingGateView::CreateMoving(engine::GameObject* parent) {
    auto* gate = engine::InstantiateTemplate<MovingGateView>(kPath, parent);
    return gate;
}

void MovingGateView::SetPosition(std::int32_t pos, std::shared_ptr<const CourseData> course) {
    position = pos;
    courseData = std::move(course);
    offset = engine::Random::Range(0.0f, 100.0f);
    // Placed now rather than at the first Update, so that the physics step that runs before it
    // does not find the gate's trigger at the template's spot.
    Sway();
}

float MovingGateView::SwayLane(float offset, float t) {
    return std::sin(offset + kSwayRate * t) * kSwayLanes;
}

void MovingGateView::Update() {
    Sway();
}

void MovingGateView::Sway() {
    if (!courseData) return;
    const float lane = SwayLane(offset, engine::Time::time());
    transform().SetPosition(courseData->GetPointAt(static_cast<float>(position), lane).position());
}

}  // namespace Project::Game::Course
