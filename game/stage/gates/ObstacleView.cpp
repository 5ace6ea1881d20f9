#include "game/stage/gates/ObstacleView.h"

#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Tweens.h"
#include "game/runner/RunnerView.h"

namespace Project::Game::Course {

namespace {
const engine::ComponentRegistrar<ObstacleView> registrar("ObstacleView");

// The knock-down: the barrier's look tips over away from the runner in a blink, lies flat while
// the hurt runner stumbles across it, and stands up again.
constexpr float kTipDegrees = 82.0f;
constexpr float kTipSeconds = 0.1f;
constexpr float kLieSeconds = 0.9f;
constexpr float kRiseSeconds = 0.35f;
}  // namespace

ObstacleView* ObstacleView::Create(engine::GameObject* parent) {
    auto* obstacle = engine::InstantiateTemplate<ObstacleView>(kPath, parent);
    return obstacle;
}

void ObstacleView::OnCollisionEnter(const engine::Collision& collision) {
    Hit(collision.gameObject());
}

void ObstacleView::OnTriggerEnter(engine::Collider& other) {
    Hit(other.gameObject());
}

void ObstacleView::Hit(engine::GameObject& other) {
    auto* runner = other.GetComponent<Project::Game::Runner::RunnerView>();
    if (!runner) return;
    engine::Log::Info("HIT OBSTACLE");
    runner->Hurt();
    KnockDown(other.transform().position());
}

void ObstacleView::KnockDown(const glm::vec3& runnerPosition) {
    engine::Transform* look = transform().Find(kLookName);
    if (!look) return;
    // About the barrier's base (the look's origin), its top falling away from the runner.
    const bool runnerInFront = transform().InverseTransformPoint(runnerPosition).z < 0.0f;
    const float angle = runnerInFront ? kTipDegrees : -kTipDegrees;
    engine::Tweens::Kill(*look);
    engine::Tweens::LocalRotate(*look, {angle, 0.0f, 0.0f}, kTipSeconds)
        .SetEase(engine::Ease::OutQuad)
        .OnComplete([object = engine::Ref<engine::GameObject>(&look->gameObject())] {
            if (!object) return;
            engine::Tweens::LocalRotate(object->transform(), {0.0f, 0.0f, 0.0f}, kRiseSeconds)
                .SetDelay(kLieSeconds)
                .SetEase(engine::Ease::OutBack);
        });
}

}  // namespace Project::Game::Course
