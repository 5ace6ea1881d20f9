#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/tween/Ease.h"

namespace engine {

class Object;
class Transform;

// How a looping tween starts its next loop: from the start again, or back the way it came.
enum class LoopType : std::uint8_t { Restart, Yoyo };

namespace detail {
// One running tween, owned by the World's tween runner; handles watch it weakly.
struct TweenData {
    enum class Kind : std::uint8_t {
        Position,
        LocalPosition,
        PositionY,
        Rotation,
        LocalRotation,
        Scale,
        Float,
        Call
    };
    Kind kind = Kind::Call;
    Transform* transform = nullptr;  // valid while `life` is
    std::function<float()> getFloat;
    std::function<void(float)> setFloat;
    glm::vec3 from{0.0f}, to{0.0f};
    glm::quat fromRotation{1, 0, 0, 0}, toRotation{1, 0, 0, 0};

    const void* target = nullptr;    // what Tweens::Kill(target) matches
    std::weak_ptr<const void> life;  // the target's liveness token
    bool watchesLife = false;

    float duration = 0.0f;
    float delay = 0.0f, delayElapsed = 0.0f;
    float elapsed = 0.0f;  // within the current loop
    int loops = 1;         // -1: endless
    int completedLoops = 0;
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::OutQuad;
    bool ignoreTimeScale = false;
    bool started = false;  // start values captured (after the delay)
    bool finished = false;
    std::function<void()> onComplete;
};
}  // namespace detail

// A handle to a tween made by Tweens. Settings chain and apply to a tween still running; once
// it has ended (completed, killed, or its target destroyed) the handle does nothing. Start
// values are taken when the tween starts, that is after its delay.
class Tween {
public:
    Tween() = default;
    explicit Tween(std::weak_ptr<detail::TweenData> data) : data_(std::move(data)) {}

    Tween& SetEase(Ease ease);
    // Seconds to wait before starting; counted once, not before each loop.
    Tween& SetDelay(float seconds);
    // Total number of loops (1: play once; -1: endless). Yoyo loops alternate forward and back,
    // each taking the tween's duration.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // Called once when the last loop ends (never for an endless tween unless completed by Kill).
    Tween& OnComplete(std::function<void()> fn);
    // Counts real time rather than game time, so a time scale of 0 does not stop it.
    Tween& SetUpdate(bool ignoreTimeScale);
    // Ties the tween to `target`: it ends silently when the target is destroyed, and
    // Tweens::Kill(target) ends it.
    Tween& SetTarget(const Object& target);

    // Ends the tween now; with complete, it first jumps to its end value and calls OnComplete.
    void Kill(bool complete = false);
    void Complete() { Kill(true); }
    // Still running (possibly in its delay).
    bool IsActive() const;

private:
    std::weak_ptr<detail::TweenData> data_;
};

}  // namespace engine
