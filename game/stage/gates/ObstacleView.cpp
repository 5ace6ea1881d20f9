#include "game/stage/gates/ObstacleView.h"

#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "game/runner/RunnerView.h"

namespace Project::Game::Course {

namespace {
const engine::ComponentRegistrar<ObstacleView> registrar("ObstacleView");
}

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
}

}  // namespace Project::Game::Course
