#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/RectTransform.h"

namespace Tavel::Core::Helper {

// Keeps a screen's usable area within a maximum ratio of long to short side and covers the
// rest of the screen with black bars ("veils").
//
// Every frame it measures the room the canvas stretches over (the screen in canvas units for
// a screen's canvas), W × H, and writes
//   - the canvas's size delta: (min(0, H·R − W), min(0, W·R − H)), shrinking the usable area
//     about its centre;
//   - the top and bottom veils' height (H − W·R) / 2, the left and right veils' width
//     (W − H·R) / 2 (zero or negative: nothing shows).
// The measured size never comes from the size delta written the frame before, so the letterbox
// is right on every frame. The veils are anchored to the shrunk canvas's edges and moved out by
// their own size, so they cover the margins, not the content's edges.
class LimitedCanvas final : public engine::Component {
public:
    // 18.5 : 9.
    static constexpr float kDefaultMaxAspectRatio = 2.0555556f;

    float maxAspectRatio() const { return maxAspectRatio_; }
    // Takes effect on the next frame.
    void SetMaxAspectRatio(float maxAspectRatio) { maxAspectRatio_ = maxAspectRatio; }

    engine::Ref<engine::ui::RectTransform> canvasRect;
    // Authored, unused.
    engine::Ref<engine::ui::RectTransform> containerRect;
    // Top, bottom (they take up height).
    std::vector<engine::Ref<engine::ui::RectTransform>> veilVRects;
    // Left, right (they take up width).
    std::vector<engine::Ref<engine::ui::RectTransform>> veilHRects;

    // Takes the canvas's rectangle and makes the four veils as its last children.
    void Awake() override;
    void Update() override;
    // The letterbox step, also run by Update.
    void Apply();

private:
    float maxAspectRatio_ = kDefaultMaxAspectRatio;
};

}  // namespace Tavel::Core::Helper
