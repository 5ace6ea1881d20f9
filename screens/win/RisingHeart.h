#pragma once

#include <glm/vec2.hpp>

#include "engine/scene/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace Project::Screens::WinUI::View {

// The picture of a floating heart, on the heart template. The template's own image has no
// size (it draws nothing); what shows is `picture`, a child, whose authored place is where a
// heart starts. Each floating heart is a copy of the template whose own image is faded from
// opaque to clear over the heart's life, and this component reads that fade as the heart's
// progress: every frame it lifts the picture from its authored place by up to `rise`, swings
// it sideways by up to `sway`, pops its scale in from 0 and gives it the copy's alpha, so the
// picture fades with the copy. The template itself is never faded, so it stays at progress 0:
// nothing shows until a copy is made. The copy's own transform is left alone; whatever moves
// it moves the picture with it. (The template sits at its parent's origin, so that the card's
// pop-in scale does not shift where the copies start; the picture's offset carries the layout.)
class RisingHeart final : public engine::Component {
public:
    engine::ui::Image* picture = nullptr;
    float rise = 420.0f;    // canvas units over the whole fade
    float sway = 48.0f;     // largest sideways swing, canvas units
    float swings = 1.2f;    // full swings over the whole fade
    float popSpan = 0.15f;  // part of the fade over which the scale pops in

    void Awake() override;
    void LateUpdate() override;

    // Progress of the heart (0 new, 1 faded out) from the alpha of its own image.
    float progress() const;

private:
    engine::ui::Image* own_ = nullptr;
    engine::ui::RectTransform* pictureRect_ = nullptr;
    glm::vec2 start_{0.0f};      // the picture's authored anchored position
    float pictureAlpha_ = 1.0f;  // the picture's authored alpha
    float phase_ = 0.0f;         // where in its swing this heart starts, in turns
    float side_ = 1.0f;          // which way it swings first
};

}  // namespace Project::Screens::WinUI::View
