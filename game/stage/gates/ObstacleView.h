#pragma once

#include <glm/vec3.hpp>

#include "core/helper/Attributes.h"
#include "core/model-view/AbstractView.h"

namespace engine {
class Collider;
class GameObject;
struct Collision;
}  // namespace engine

namespace Project::Game::Course {

// A barrier on the road. Every contact of the player's runner with its body or trigger volume
// hurts the runner; followers and everything else are ignored, and the obstacle stays. What the
// player sees of a hit: the template's child "Look" (the barrier's blocks) is knocked flat away
// from the runner and stands up again a second later; the obstacle and its collider stay put.
class ObstacleView final : public Tavel::Core::AbstractView {
public:
    static constexpr const char* kPath = "Prefabs/Game/Course/ObstacleView";
    static constexpr const char* kLookName = "Look";

    // A copy of the obstacle template under `parent` (nullptr: the top level). Throws
    // engine::AssetError when the template is missing or has no ObstacleView on its root.
    static ObstacleView* Create(engine::GameObject* parent);
    static constexpr Tavel::Core::DontMissAttribute kCreateMarker{};

    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    void Hit(engine::GameObject& other);
    void KnockDown(const glm::vec3& runnerPosition);
};

}  // namespace Project::Game::Course
