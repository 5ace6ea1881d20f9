/*
 * Makes sprites that span a whole texture; the form without a pivot forwards to the other, so the
 * null check and the rectangle exist once.
 */
#include "core/ui/Texture2DExtensions.h"

namespace Tavel::Core {

std::shared_ptr<engine::Sprite> Texture2DExtensions::ConvertToSprite(
    const std::shared_ptr<engine::Texture2D>& texture) {
    return ConvertToSprite(texture, {0.0f, 0.0f});
}

std::shared_ptr<engine::Sprite> Texture2DExtensions::ConvertToSprite(
    const std::shared_ptr<engine::Texture2D>& texture, glm::vec2 pivot) {
    if (!texture) return nullptr;
    return engine::Sprite::Create(
        texture, engine::RectInt{0, 0, texture->width(), texture->height()}, pivot);
}

}  // namespace Tavel::Core
