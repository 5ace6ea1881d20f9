#pragma once

#include "core/helper/Attributes.h"
#include "core/model-view/AbstractView.h"

namespace engine {
class Collider;
class GameObject;
struct Collision;
}  // namespace engine

namespace Project::Game::Course {

// A barrier on the road. Every contact of the player's runner with its body or trigger volume
// hurts the runner; followers and everything else are ignored, and the obstacle stays.
class ObstacleView final : public Tavel::Core::AbstractView {
public:
    static constexpr const char* kPath = "Prefabs/Game/Course/ObstacleView";

    // A copy of the obstacle template under `parent` (nullptr: the top level). Throws
    // engine::AssetError when the template is missing or has no ObstacleView on its root.
    static ObstacleView* Create(engine::GameObject* parent);
    static constexpr Tavel::Core::DontMissAttribute kCreateMarker{};

    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    void Hit(engine::GameObject& other);
};

}  // namespace Project::Game::Course
