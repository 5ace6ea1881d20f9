#pragma once

#include <cstddef>
#include <functional>

#include <glm/vec3.hpp>

#include "engine/tween/AlphaTarget.h"
#include "engine/tween/Tween.h"

namespace engine {

class GameObject;
class Object;
class Transform;

// Makes tweens. They run in the current World's tween phase (after Update and routines, before
// LateUpdate), from the frame they are made in, on game time unless SetUpdate(true); default
// easing OutQuad. A tween of a transform or of a scene object ends silently (no OnComplete)
// when that object is destroyed. OnComplete callbacks run inside the tween phase; they may make
// and kill tweens (new ones advance from the next frame). Exceptions they throw are logged.
class Tweens {
public:
    // World position.
    static Tween Move(Transform& transform, const glm::vec3& target, float duration);
    // World height alone.
    static Tween MoveY(Transform& transform, float targetY, float duration);
    static Tween LocalMove(Transform& transform, const glm::vec3& target, float duration);
    // World rotation to Euler angles in degrees, turning the shortest way.
    static Tween Rotate(Transform& transform, const glm::vec3& eulerDegrees, float duration);
    static Tween LocalRotate(Transform& transform, const glm::vec3& eulerDegrees, float duration);
    // Local scale.
    static Tween Scale(Transform& transform, const glm::vec3& target, float duration);
    static Tween Scale(Transform& transform, float target, float duration);
    // Keyed by the target's scene object when it is one, so Kill(component) ends it and its
    // destruction ends the fade. Hazard: a target that is not a scene object (a material
    // wrapper) must be killed with KillTarget before it goes away.
    static Tween Fade(AlphaTarget& target, float endAlpha, float duration);
    // Any float, read once at the start and written every frame. Tie it to an object with
    // SetTarget when the setter touches one.
    static Tween To(std::function<float()> getter, std::function<void(float)> setter, float end,
                    float duration);
    // Calls fn after `seconds`, by default of real time.
    static Tween DelayedCall(float seconds, std::function<void()> fn, bool ignoreTimeScale = true);

    // Ends every running tween of the target (for a GameObject, also those of its transform);
    // with complete, each jumps to its end and calls OnComplete. Returns how many ended.
    static int Kill(const Transform& target, bool complete = false);
    static int Kill(const GameObject& target, bool complete = false);
    static int Kill(const Object& target, bool complete = false);
    // Ends the tweens keyed by that address: a transform, a scene object, or an AlphaTarget
    // that is not a scene object.
    static int KillTarget(const void* target, bool complete = false);
    static int KillAll(bool complete = false);
    // Tweens still running (tests).
    static std::size_t activeCount();
};

}  // namespace engine
