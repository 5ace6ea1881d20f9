#include "game/stage/gates/GateGeneratorView.h"

#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"

namespace Project::Game::Course {

namespace {
const engine::ComponentRegistrar<GateGeneratorView> registrar("GateGeneratorView");
}

GateGeneratorView* GateGeneratorView::Create(engine::GameObject* parent) {
    auto prefab = engine::Assets::Load<engine::Prefab>(kPath);
    if (!prefab) throw engine::AssetError(std::string(kPath) + " doesn't exist");
    auto* view = engine::Instantiate<GateGeneratorView>(*prefab, parent);
    if (!view)
        throw engine::AssetError(std::string(kPath) + " has no GateGeneratorView on its root");
    return view;
}

}  // namespace Project::Game::Course
