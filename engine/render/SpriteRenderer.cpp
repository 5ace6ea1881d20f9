/*
 * Places a sprite as one quad around the object's origin, with the pivot on that origin.
 * worldBounds and BuildQuads derive the same rectangle from worldSize and the pivot, so a change
 * to one needs the other.
 */
#include "engine/render/SpriteRenderer.h"

#include <utility>

#include "engine/render/QuadBatch.h"
#include "engine/scene/Transform.h"

namespace engine {

Bounds SpriteRenderer::worldBounds() const {
    glm::vec2 size = sprite ? sprite->worldSize() : glm::vec2(0.0f);
    glm::vec2 pivot = sprite ? sprite->pivot : glm::vec2(0.5f);
    // The quad's centre as seen from the pivot: pivot (0, 0) with size (2, 1) gives (1, 0.5).
    const glm::vec3 c((0.5f - pivot.x) * size.x, (0.5f - pivot.y) * size.y, 0.0f);
    return Bounds(c, glm::vec3(size, 0.01f)).Transformed(transform().localToWorldMatrix());
}

const Texture* SpriteRenderer::BuildQuads(QuadBatch& out, const QuadView&) {
    if (!sprite) return nullptr;
    const Sprite& s = *sprite;
    const glm::vec2 size = s.worldSize();
    const glm::vec2 lo = -s.pivot * size, hi = lo + size;
    glm::vec4 uv = s.uvRect();
    // Swapping texture coordinates mirrors the picture while the corners, and so the bounds, stay
    // in place.
    if (flipX) std::swap(uv.x, uv.z);
    if (flipY) std::swap(uv.y, uv.w);
    const glm::mat4 m = transform().localToWorldMatrix();
    const auto w = [&](float x, float y) { return glm::vec3(m * glm::vec4(x, y, 0, 1)); };
    out.AddQuad({w(lo.x, lo.y), w(lo.x, hi.y), w(hi.x, hi.y), w(hi.x, lo.y)},
                {glm::vec2(uv.x, uv.w), glm::vec2(uv.x, uv.y), glm::vec2(uv.z, uv.y),
                 glm::vec2(uv.z, uv.w)},
                color);
    return s.texture.get();
}

}  // namespace engine
