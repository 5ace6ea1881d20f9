#include "engine/ui/Image.h"

#include <algorithm>

namespace engine::ui {

void Image::Populate(UiDrawList& list, const GraphicPlacement& at) const {
    Rect r = at.rect;
    // uv as (u0, v0 top, u1, v1 bottom).
    glm::vec4 uv = sprite ? sprite->uvRect() : glm::vec4(0.0f, 0.0f, 1.0f, 1.0f);
    if (type == Type::Filled) {
        const float f = std::clamp(fillAmount, 0.0f, 1.0f);
        if (f <= 0.0f) return;
        if (fillMethod == FillMethod::Horizontal) {
            const float w = r.width * f, du = (uv.z - uv.x) * f;
            if (fillOrigin == 1) {
                r.x = r.xMax() - w;
                uv.x = uv.z - du;
            } else {
                uv.z = uv.x + du;
            }
            r.width = w;
        } else {
            const float h = r.height * f, dv = (uv.w - uv.y) * f;
            if (fillOrigin == 1) {  // from the top: keep the upper part
                r.y = r.yMax() - h;
                uv.w = uv.y + dv;
            } else {
                uv.y = uv.w - dv;
            }
            r.height = h;
        }
    }
    if (r.width <= 0.0f || r.height <= 0.0f) return;
    AddQuad(list, at, r, uv, sprite ? sprite->texture : nullptr);
}

glm::vec2 Image::preferredSize(float) const {
    if (!sprite) return {0.0f, 0.0f};
    return {static_cast<float>(sprite->rect.width), static_cast<float>(sprite->rect.height)};
}

}  // namespace engine::ui
