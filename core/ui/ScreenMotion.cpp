/*
 * Sets the small start scale before creating the tween, so growth begins at 0.88 rather than at
 * the scale the object had.
 */
#include "core/ui/ScreenMotion.h"

#include <glm/vec3.hpp>

#include "engine/scene/Transform.h"
#include "engine/tween/Tweens.h"

namespace Tavel::Core::UI {

void ScreenMotion::PopIn(engine::Transform& t) {
    t.SetLocalScale(glm::vec3(kPopInStartScale));
    engine::Tweens::Scale(t, 1.0f, kPopInSeconds).SetEase(engine::Ease::OutCubic);
}

}  // namespace Tavel::Core::UI
