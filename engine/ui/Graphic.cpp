/*
 * Turns a graphic's local rectangle into one textured or plain quad in screen pixels and appends
 * it to the draw list, in the tinted colour unless the caller passes another.
 */
#include "engine/ui/Graphic.h"

#include "engine/render/UiDrawList.h"

namespace engine::ui {

Color Graphic::drawColor() const {
    return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
}

void Graphic::AddQuad(UiDrawList& list, const GraphicPlacement& at, const Rect& r, glm::vec4 uv,
                      std::shared_ptr<Texture> texture) const {
    AddQuad(list, at, r, uv, std::move(texture), drawColor());
}

void Graphic::AddQuad(UiDrawList& list, const GraphicPlacement& at, const Rect& r, glm::vec4 uv,
                      std::shared_ptr<Texture> texture, const Color& c) const {
    auto p = [&](float x, float y) {
        const glm::vec4 v = at.toScreen * glm::vec4(x, y, 0.0f, 1.0f);
        return glm::vec2(v.x, v.y);
    };
    UiQuad q;
    // Corners run from lower left through upper left and upper right to lower right. The bottom
    // edge takes uv.w, because v grows downwards while y grows upwards.
    q.v[0] = {p(r.xMin(), r.yMin()), {uv.x, uv.w}, c};
    q.v[1] = {p(r.xMin(), r.yMax()), {uv.x, uv.y}, c};
    q.v[2] = {p(r.xMax(), r.yMax()), {uv.z, uv.y}, c};
    q.v[3] = {p(r.xMax(), r.yMin()), {uv.z, uv.w}, c};
    q.texture = std::move(texture);
    if (at.clip) {
        q.clip = true;
        // Copied by value, so the quad can outlive the placement's clip.
        q.clipRect = at.clip->xywh();
    }
    list.quads.push_back(std::move(q));
}

}  // namespace engine::ui
