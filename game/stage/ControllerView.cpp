/*
 * Turns touch positions into horizontal movement: a press stores its position, and each drag
 * publishes its x minus the stored x, then becomes the stored position itself.
 */
#include "game/stage/ControllerView.h"

#include <string>

#include "core/screens/ScreenLoader.h"
#include "engine/assets/Assets.h"
#include "engine/assets/ComponentRegistry.h"

namespace Project::Game {
namespace {
const engine::ComponentRegistrar<ControllerView> registrar("ControllerView");
}  // namespace

ControllerView* ControllerView::Create() {
    auto* view = Tavel::Core::ScreenLoader::Load<ControllerView>(kPath, kSortOrder);
    if (!view) throw engine::AssetError(std::string(kPath) + " has no ControllerView on its root");
    return view;
}

void ControllerView::OnPointerDown(engine::ui::PointerEventData& data) {
    // Without this, a new touch's first drag would measure from where the previous touch ended.
    lastPosition = data.position;
}

void ControllerView::OnDrag(engine::ui::PointerEventData& data) {
    Drag.OnNext(data.position.x - lastPosition.x);
    lastPosition = data.position;
}

void ControllerView::OnPointerUp(engine::ui::PointerEventData& /*data*/) {}

}  // namespace Project::Game
