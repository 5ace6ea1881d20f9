#pragma once

#include <glm/vec2.hpp>

#include <vector>

#include "engine/scene/Component.h"

namespace engine::ui {

class Graphic;

// The scene's user-interface event hub: which element lies under a point, and the routing's
// settings. The input module on the same object does the routing.
class EventSystem final : public Component {
public:
    // Pixels a pressed pointer must travel before a drag begins.
    float pixelDragThreshold = 10.0f;

    // The raycast targets under `screenPoint` (pixels, bottom-left origin), topmost first:
    // canvases in falling drawing order, within a canvas the element drawn last first. Only
    // graphics that are enabled on active objects, raycast targets and not clipped away count;
    // a disabled or non-target element lets the point through to what lies below.
    static std::vector<Graphic*> RaycastAll(glm::vec2 screenPoint);
    // The topmost target's object, or nullptr.
    static GameObject* Raycast(glm::vec2 screenPoint);
};

}  // namespace engine::ui
