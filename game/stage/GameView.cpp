/*
 * Builds a game view together with its own camera rig, and replaces the whole pair on a restart.
 */
#include "game/stage/GameView.h"

#include <string>

#include "engine/assets/Assets.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"
#include "core/model-view/CoreExtentions.h"
#include "engine/rx/AddTo.h"
#include "game/stage/CameraView.h"

namespace Project::Game {
namespace {
const engine::ComponentRegistrar<GameView> registrar("GameView");
}  // namespace

GameView* GameView::Create(engine::GameObject* parent) {
    auto* view = engine::InstantiateTemplate<GameView>(kPath, parent);
    return view;
}

void GameView::Awake() {
    CameraView* camera = CameraView::Create(nullptr);
    cameraView = camera;
    // The rig is created at the top level, not under this view, so its end has to be tied to this
    // view explicitly.
    Tavel::Core::CoreExtentions::DisposeWithObject(camera, *this);
    gameState = GameState::Prepare;
}

void GameView::Result(float /*distance*/) {}

void GameView::Restart() {
    // Create is static, so nothing of this object is used after Dispose.
    Dispose();
    Create(nullptr);
}

}  // namespace Project::Game
