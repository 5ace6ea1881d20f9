/*
 * Creates followers and moves them in formation. The frame step reads the followed runner's
 * progress and lane, derives its own from them, then eases towards the matching course point. Once
 * the goal is reached, the step returns before any placement, and a delayed call plays the cheer.
 * A follower needs its course, its runner and StartRun before it moves.
 */
#include "game/runner/FollowerView.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include <glm/common.hpp>

#include "engine/anim/Animator.h"
#include "engine/assets/Assets.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldReader.h"
#include "engine/assets/Prefab.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "game/runner/RunnerView.h"

namespace {
constexpr float kLaneLimit = 3.0f;
constexpr float kLaneSpeed = 5.0f;      // lane units per second
constexpr float kFollowRate = 10.0f;    // share of the way per second
constexpr float kMaxCheerDelay = 0.5f;  // seconds of real time

const engine::ComponentRegistrar<FollowerView> reg("FollowerView", [](FollowerView& c,
                                                                      engine::FieldReader& r) {
    RunnerBase::ReadBaseFields(c, r);
    r.Read("rb", c.rb).Read("offsetX", c.offsetX).Read("offsetZ", c.offsetZ);
});
}  // namespace

FollowerView* FollowerView::Create(engine::GameObject* parent) {
    auto* view = engine::InstantiateTemplate<FollowerView>(kPath, parent);
    return view;
}

FollowerView* FollowerView::CreateRandom(engine::GameObject* /*parent*/) {
    const auto templates = engine::Assets::LoadAll<FollowerView>(kFolder);
    if (templates.empty())
        throw engine::AssetError(std::string(kFolder) + " holds no follower template");
    // The upper bound is exclusive: two templates give 0 or 1, both valid indexes.
    const int pick = engine::Random::Range(0, static_cast<int>(templates.size()));
    return engine::Instantiate(*templates[static_cast<std::size_t>(pick)], nullptr);
}

void FollowerView::Loop() {
    if (!isStarted) return;
    if (!runner) return;  // the runner followed is gone: nothing to follow
    if (!courseData) throw std::logic_error(gameObject().name + ": started without a course");

    // Progress is derived afresh, not accumulated: a runner at 10 with offsetZ −0.5 puts the
    // follower at 8.5.
    progress = runner->Progress() - 1.0f + offsetZ;
    // No course point lies at the count itself, so reaching it counts as passing the goal.
    if (progress >= static_cast<float>(courseData->count())) {
        // Later frames stop here, so the cheer is scheduled once.
        if (ReachGoal.Value()) return;
        // The call may fire after this follower is destroyed, so it holds a checked reference
        // instead of a bare pointer.
        const engine::Ref<FollowerView> self(this);
        engine::Tweens::DelayedCall(engine::Random::value() * kMaxCheerDelay, [self] {
            if (self) self->Cheer();
        });
        ReachGoal.SetValue(true);
        if (rb) rb->isKinematic = true;
        return;
    }

    const float dt = engine::Time::deltaTime();
    const float target = runner->lane + offsetX;
    const float step = kLaneSpeed * dt;
    const float diff = target - currentLane;
    // Landing on the target when it is within one step prevents jitter around it. A 0.02 s frame
    // moves 0.1 lane units.
    currentLane = std::abs(diff) <= step ? target : currentLane + (diff > 0.0f ? step : -step);
    // The target itself may lie off the road, such as 3 + 1.5 = 4.5; the lane then stays at 3.
    currentLane = std::clamp(currentLane, -kLaneLimit, kLaneLimit);

    const CoursePoint p = courseData->GetPointAt(progress, currentLane);
    // Without the upper bound, a frame longer than 0.1 s would overshoot the course point.
    const float share = std::clamp(kFollowRate * dt, 0.0f, 1.0f);
    transform().SetPosition(glm::mix(transform().position(), p.position(), share));
    transform().SetLocalEulerAngles({0.0f, p.orientation(), 0.0f});
}

void FollowerView::Cheer() {
    // Set before the animator check, so it becomes true even for a figure with no animator.
    hasCheered_ = true;
    if (!anim) return;
    anim->SetInteger("CheerNo", engine::Random::Range(0, 2));
    anim->SetTrigger("Cheer");
}
