#include "engine/render/Sprite.h"


namespace engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, RectInt rect,
                                       glm::vec2 pivot, float pixelsPerUnit) {
    auto s = std::make_shared<Sprite>();
    s->texture = std::move(texture);
    s->rect = rect;
    s->pivot = pivot;
    s->pixelsPerUnit = pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f;
    return s;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture) {
    const RectInt r{0, 0, texture ? texture->width() : 0, texture ? texture->height() : 0};
    return Create(std::move(texture), r);
}

glm::vec4 Sprite::uvRect() const {
    if (!texture || texture->width() == 0 || texture->height() == 0) return {0, 0, 1, 1};
    const float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
    return {rect.x / w, rect.y / h, (rect.x + rect.width) / w, (rect.y + rect.height) / h};
}

glm::vec2 Sprite::worldSize() const {
    return glm::vec2(static_cast<float>(rect.width), static_cast<float>(rect.height)) /
           pixelsPerUnit;
}
}  // namespace engine
