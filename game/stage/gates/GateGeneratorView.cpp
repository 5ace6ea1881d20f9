/*
 * Registers the view by name as a component and creates copies of its template under a given
 * parent.
 */
#include "game/stage/gates/GateGeneratorView.h"

#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"

namespace Project::Game::Course {

namespace {
const engine::ComponentRegistrar<GateGeneratorView> registrar("GateGeneratorView");
}

GateGeneratorView* GateGeneratorView::Create(engine::GameObject* parent) {
    auto* view = engine::InstantiateTemplate<GateGeneratorView>(kPath, parent);
    return view;
}

}  // namespace Project::Game::Course
