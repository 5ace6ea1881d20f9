/*
 * Draws one textured quad over a rectangle that has area, passing uvRect as two opposite corners.
 */
#include "engine/ui/RawImage.h"

namespace engine::ui {

void RawImage::Populate(UiDrawList& list, const GraphicPlacement& at) const {
    const Rect& r = at.rect;
    if (r.width <= 0.0f || r.height <= 0.0f) return;
    AddQuad(list, at, r, {uvRect.x, uvRect.y, uvRect.x + uvRect.z, uvRect.y + uvRect.w}, texture);
}

}  // namespace engine::ui
