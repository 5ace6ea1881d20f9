#pragma once

#include "core/helper/Attributes.h"
#include "core/model-view/AbstractView.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
}

namespace Project::Game {

class CameraView;

// A holder of a game state and a camera rig of its own. The stage flow does not use it:
// nothing creates one but another game view's Restart, and nothing reads its state.
class GameView final : public Tavel::Core::AbstractView {
public:
    static constexpr const char* kPath = "Prefabs/Game/GameView";

    enum class GameState {
        Prepare = 0,
        Waiting = 1,
        Playing = 2,
        Paused = 3,
        PreGameOver = 4,
        GameOver = 5,
        Transition = 6,
        Win = 7,
    };

    GameState gameState = GameState::Prepare;
    GameState previousState = GameState::Prepare;
    // The in-game HUD view. The HUD lives in the screens layer above this one, so it is held
    // by its base type; nothing sets it.
    engine::Ref<Tavel::Core::AbstractView> inGameView;
    engine::Ref<CameraView> cameraView;  // made when the view is created, ends with it

    // A copy of the template under `parent` (nullptr: the scene's top level). Throws
    // engine::AssetError when the template is missing or has no GameView on its root.
    static GameView* Create(engine::GameObject* parent);
    static constexpr Tavel::Core::DontMissAttribute kCreateMarker{};

    // Does nothing.
    void Result(float distance);
    // Disposes of this game view, then creates a fresh one at the top level.
    void Restart();

    void Awake() override;
};

}  // namespace Project::Game
