#pragma once

#include <glm/vec3.hpp>

#include "engine/scene/Component.h"

// Keeps a screen-space element (its RectTransform, anchored at the canvas's lower-left corner)
// over a point of the 3D world: `target`'s position plus `offset`, as the main camera sees it.
// The runner's gauge uses it, hung just below the figure's feet (offset down, pivot at its
// top): gates stand at or ahead of the runner, so their numbers always project above that
// line and the gauge never covers one. Behind the camera the element is moved off screen.
class ScreenAnchor final : public engine::Component {
public:
    engine::Transform* target = nullptr;  // the parent of the canvas when none is authored
    glm::vec3 offset{0.0f, 2.3f, 0.0f};   // world units above the target

    void LateUpdate() override;
};
