/*
 * Keeps a canvas rectangle within a maximum aspect ratio and covers the strips left over with
 * black veils. Awake finds or adds the rectangle and creates the four veils; Update then calls
 * Apply each frame, which measures the room again and resizes everything, so a change of window
 * size is followed without any event.
 */
#include "core/ui/LimitedCanvas.h"

#include <algorithm>

#include "engine/assets/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

namespace Tavel::Core::Helper {

namespace {

const engine::ComponentRegistrar<LimitedCanvas> registrar(
    "LimitedCanvas",
    [](LimitedCanvas& c, engine::FieldReader& r) { r.Read("containerRect", c.containerRect); });

// The veil starts with zero size on the edge given by its anchors, and Apply gives it its
// thickness.
engine::Ref<engine::ui::RectTransform> MakeVeil(engine::GameObject& parent, const char* name,
                                                glm::vec2 anchorMin, glm::vec2 anchorMax,
                                                glm::vec2 pivot) {
    engine::GameObject* veil = engine::GameObject::Create(name, &parent);
    auto* rt = veil->AddComponent<engine::ui::RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->pivot = pivot;
    rt->sizeDelta = {0.0f, 0.0f};
    rt->SetLocalScale({1.0f, 1.0f, 1.0f});
    rt->SetAnchoredPosition({0.0f, 0.0f});
    veil->AddComponent<engine::ui::Image>()->color = {0.0f, 0.0f, 0.0f, 1.0f};
    return engine::Ref<engine::ui::RectTransform>(rt);
}

}  // namespace

void LimitedCanvas::Awake() {
    auto* rt = GetComponent<engine::ui::RectTransform>();
    if (!rt) rt = gameObject().AddComponent<engine::ui::RectTransform>();
    canvasRect = engine::Ref<engine::ui::RectTransform>(rt);
    engine::GameObject& self = gameObject();
    // The order inside each pair matters: Apply matches entry 0 with the top or left offset and
    // entry 1 with the bottom or right one.
    veilVRects = {MakeVeil(self, "topVeil", {0, 1}, {1, 1}, {0.5f, 1}),
                  MakeVeil(self, "bottomVeil", {0, 0}, {1, 0}, {0.5f, 0})};
    veilHRects = {MakeVeil(self, "leftVeil", {0, 0}, {0, 1}, {0, 1}),
                  MakeVeil(self, "rightVeil", {1, 0}, {1, 1}, {1, 1})};
}

void LimitedCanvas::Update() {
    Apply();
}

void LimitedCanvas::Apply() {
    if (!canvasRect) return;
    engine::ui::RectTransform& canvas = *canvasRect;
    // The measured room: the rectangle's size without any size delta of its own.
    const glm::vec2 room =
        canvas.parentRect().size() * (canvas.effectiveAnchorMax() - canvas.effectiveAnchorMin());
    const float W = room.x, H = room.y, R = maxAspectRatio_;
    // The ratio limits both directions. With W = 2400, H = 1000 and R = 2, the width shrinks by
    // 400 and the height keeps its size, since 4800 − 1000 is positive.
    canvas.sizeDelta = {std::min(0.0f, H * R - W), std::min(0.0f, W * R - H)};

    const float v = (H - W * R) / 2.0f;
    // In that example h is 200, so each side veil is 200 wide and is moved 200 outwards, just
    // beyond the narrowed canvas. v is negative there, and its offset is held at 0.
    const float h = (W - H * R) / 2.0f;
    const float vOut = std::max(0.0f, v), hOut = std::max(0.0f, h);
    const glm::vec2 vOffsets[2] = {{0.0f, vOut}, {0.0f, -vOut}};
    const glm::vec2 hOffsets[2] = {{-hOut, 0.0f}, {hOut, 0.0f}};
    for (std::size_t i = 0; i < veilVRects.size() && i < 2; ++i)
        if (veilVRects[i]) {
            veilVRects[i]->sizeDelta = {0.0f, v};
            veilVRects[i]->SetAnchoredPosition(vOffsets[i]);
        }
    for (std::size_t i = 0; i < veilHRects.size() && i < 2; ++i)
        if (veilHRects[i]) {
            veilHRects[i]->sizeDelta = {h, 0.0f};
            veilHRects[i]->SetAnchoredPosition(hOffsets[i]);
        }
}

}  // namespace Tavel::Core::Helper
