/*
 * Runs a pop-in and then an endless bob as tweens, both started from one coroutine.
 */
#include "game/stage/effects/FloatingObject.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/platform/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tweens.h"

namespace {

const engine::ComponentRegistrar<FloatingObject> registrar("FloatingObject");

constexpr float kPopSeconds = 0.3f;
constexpr float kPopCutSeconds = 0.2f;  // the pop-in is cut off here, wherever it stands
constexpr float kBobHeight = 3.0f;
constexpr float kBobSeconds = 2.0f;

}  // namespace

void FloatingObject::Start() {
    StartCoroutine(Float());
}

engine::Routine FloatingObject::Float() {
    engine::Transform& t = transform();
    // Read before the scale is zeroed, since it is the size the pop-in grows towards.
    const glm::vec3 scale = t.localScale();
    t.SetLocalScale(glm::vec3(0.0f));
    engine::Tweens::Scale(t, scale, kPopSeconds);
    co_await engine::WaitForSeconds{kPopCutSeconds};
    // This must come before MoveY, because it kills by object and would take the bob with it. The
    // scale stays where it was after 0.2 of its 0.3 s.
    engine::Tweens::Kill(gameObject());
    engine::Tweens::MoveY(t, t.position().y + kBobHeight, kBobSeconds)
        .SetEase(engine::Ease::InOutQuad)
        .SetLoops(-1, engine::LoopType::Yoyo)
        .SetDelay(engine::Random::Range(0.0f, 1.0f));
}
