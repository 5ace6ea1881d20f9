#include "screens/title/HomeView.h"

#include <stdexcept>
#include <string>

#include <glm/vec3.hpp>

#include "app/DataManager.h"
#include "app/LocalData.h"
#include "engine/assets/Assets.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"
#include "game/runner/RunnerView.h"

namespace {
const engine::ComponentRegistrar<HomeView> homeReg("HomeView");
}  // namespace

HomeView* HomeView::Create(engine::GameObject* parent) {
    return engine::InstantiateTemplate<HomeView>(kPath, parent);
}

void HomeView::Awake() {
    const int stage = Project::DataManager<Project::LocalData>::Data().stage;
    auto* runner = Project::Game::Runner::RunnerView::CreateAt(stage, &gameObject());
    // A runner on the course faces along the road; at home it faces the player.
    if (runner) runner->transform().SetEulerAngles(glm::vec3(0.0f, 180.0f, 0.0f));
}
