#pragma once

#include "core/helper/Attributes.h"
#include "engine/scene/Ref.h"
#include "game/runner/RunnerBase.h"

namespace engine {
class GameObject;
class Rigidbody;
}  // namespace engine

namespace Project::Game::Runner {
class RunnerView;
}

// An extra figure that runs in formation behind the player's runner: it copies the runner's
// progress and lane with its own fixed offsets, smooths its way there, and past the end of the
// course stops being pushed by physics and cheers once after a short random real-time delay.
class FollowerView final : public RunnerBase {
public:
    static constexpr const char* kPath = "Prefabs/Game/Runner/Follower/FollowerView";
    static constexpr const char* kFolder = "Prefabs/Game/Runner/Follower";

    engine::Ref<engine::Rigidbody> rb;                      // made kinematic at the goal; authored
    engine::Ref<Project::Game::Runner::RunnerView> runner;  // the runner followed
    float offsetX = 0.0f;                                   // lane offset from the runner's lane
    float offsetZ = 0.0f;                                   // progress offset, zero or negative

    static constexpr Tavel::Core::DontMissAttribute kCreateMarker{};
    // A copy of the follower template at kPath under `parent`.
    static FollowerView* Create(engine::GameObject* parent);
    // A copy of one of the follower templates under kFolder, picked with equal chance, at the
    // scene's root; `parent` is not used. Throws engine::AssetError when there is none.
    static FollowerView* CreateRandom(engine::GameObject* parent);

    // Whether the cheer has been played (it comes once, after the goal).
    bool HasCheered() const { return hasCheered_; }

protected:
    // The follow step: 1 point plus offsetZ behind the runner, lane eased towards the runner's
    // lane plus offsetX at 5 per second within −3 to 3, position smoothed towards the course.
    void Loop() override;

private:
    void Cheer();
    bool hasCheered_ = false;
};
