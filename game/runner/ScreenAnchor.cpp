/*
 * Every LateUpdate projects a world point through the main camera and writes it into the element's
 * RectTransform; the registrar at the top reads the authored target and offset, and nothing is
 * kept between frames.
 */
#include "game/runner/ScreenAnchor.h"

#include <glm/vec2.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldReader.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace {
const engine::ComponentRegistrar<ScreenAnchor> reg("ScreenAnchor", [](ScreenAnchor& c,
                                                                      engine::FieldReader& r) {
    r.Read("target", c.target).Read("offset", c.offset);
});

engine::Transform* DefaultTarget(engine::Transform& self) {
    // The element sits in a canvas that is a child of the figure: the canvas's parent.
    auto* canvas = self.gameObject().GetComponentInParent<engine::ui::Canvas>(true);
    if (!canvas) return nullptr;
    return canvas->transform().parent();
}
}  // namespace

void ScreenAnchor::LateUpdate() {
    engine::Transform* anchor = target ? target : DefaultTarget(transform());
    auto* rect = GetComponent<engine::ui::RectTransform>();
    engine::Camera* camera = engine::Camera::main();
    // With any of these missing, the element stays where it was last placed.
    if (!anchor || !rect || !camera) return;
    auto* canvas = GetComponentInParent<engine::ui::Canvas>(true);
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    const glm::vec3 screen = camera->WorldToScreenPoint(anchor->position() + offset);
    rect->anchorMin = rect->anchorMax = glm::vec2(0.0f);
    // Testing scale here also keeps the division below away from zero.
    if (screen.z <= 0.0f || scale <= 0.0f) {
        rect->SetAnchoredPosition(glm::vec2(-10000.0f));
        return;
    }
    // Dividing turns screen coordinates into canvas units: with a scale of 2, a point at (600,
    // 400) is placed at (300, 200).
    rect->SetAnchoredPosition(glm::vec2(screen.x, screen.y) / scale);
}
