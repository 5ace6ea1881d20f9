/*
 * Finds the graphics under a screen point by walking the canvas trees as drawing does, then
 * reversing the order so that what is drawn last comes first.
 */
#include "engine/ui/EventSystem.h"

#include <glm/mat4x4.hpp>

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasWalk.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

std::vector<Graphic*> EventSystem::RaycastAll(glm::vec2 screenPoint) {
    std::vector<Graphic*> hits;
    const std::vector<Canvas*> canvases = RootCanvasesInOrder();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Canvas& canvas = **it;
        // Clips and matrices are in canvas units: at scale 0.5, pixel (100, 200) becomes (200,
        // 400).
        const glm::vec2 p = screenPoint / canvas.scaleFactor();
        std::vector<Graphic*> inCanvas;
        WalkCanvas(canvas, [&](const CanvasNode& node) {
            // Returning skips only this object; its children are still visited, so a child
            // reaching outside its parent's rectangle can be hit.
            if (node.hasClip && !node.clip.Contains(p)) return;
            // Testing in local space keeps the hit area exact for rotated or scaled elements.
            const glm::mat4 inv = glm::inverse(node.toCanvas);
            const glm::vec4 local = inv * glm::vec4(p, 0.0f, 1.0f);
            if (!node.rect.Contains({local.x, local.y})) return;
            for (const auto& c : node.object->components()) {
                auto* g = dynamic_cast<Graphic*>(c.get());
                if (g && g->enabled() && g->raycastTarget && !g->IsDestroyPending())
                    inCanvas.push_back(g);
            }
        });
        hits.insert(hits.end(), inCanvas.rbegin(), inCanvas.rend());
    }
    return hits;
}

GameObject* EventSystem::Raycast(glm::vec2 screenPoint) {
    const auto hits = RaycastAll(screenPoint);
    return hits.empty() ? nullptr : &hits.front()->gameObject();
}

}  // namespace engine::ui
