/*
 * Describes a rectangle of a texture as drawing code needs it: texture coordinates, a size in
 * world units and, for a cell of the picture, the one colour it may hold. The overload for a whole
 * texture ends in the other Create. UniformColour reads the texture's CPU pixels and adds its
 * answer to a mutable list, so even this const call changes the sprite.
 */
#include "engine/render/Sprite.h"

#include <cstring>

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, RectInt rect,
                                       glm::vec2 pivot, float pixelsPerUnit) {
    auto s = std::make_shared<Sprite>();
    s->texture = std::move(texture);
    s->rect = rect;
    s->pivot = pivot;
    // Zero, a negative number or NaN falls back to 100, because worldSize divides by this value.
    s->pixelsPerUnit = pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f;
    return s;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture) {
    // The size is read before the pointer is moved into the call below; a null texture gives an
    // empty rect.
    const RectInt r{0, 0, texture ? texture->width() : 0, texture ? texture->height() : 0};
    return Create(std::move(texture), r);
}

glm::vec4 Sprite::uvRect() const {
    // With no texture or a zero side there is nothing to divide by, so the full range is returned.
    if (!texture || texture->width() == 0 || texture->height() == 0) return {0, 0, 1, 1};
    const float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
    // A rect at x 16 and 32 wide in a texture 64 wide gives u from 0.25 to 0.75.
    return {rect.x / w, rect.y / h, (rect.x + rect.width) / w, (rect.y + rect.height) / h};
}

std::optional<Color> Sprite::UniformColour(RectInt cell) const {
    for (const CellColour& known : uniformCells_)
        if (known.cell.x == cell.x && known.cell.y == cell.y && known.cell.width == cell.width &&
            known.cell.height == cell.height)
            return known.colour;
    std::optional<Color> colour;
    const Image* image = texture ? &texture->image() : nullptr;
    // A cell that reaches outside the picture is not read; it gets nullopt, which is remembered
    // like a colour.
    if (image && cell.width > 0 && cell.height > 0 && cell.x >= 0 && cell.y >= 0 &&
        cell.x + cell.width <= image->width && cell.y + cell.height <= image->height) {
        const std::uint8_t* first = image->Pixel(cell.x, cell.y);
        // One-byte textures are sampled as white with the texel's alpha.
        const bool alphaOnly = texture->format() == TextureFormat::Alpha8;
        const bool uniform = [&] {
            for (int y = cell.y; y < cell.y + cell.height; ++y)
                for (int x = cell.x; x < cell.x + cell.width; ++x) {
                    const std::uint8_t* t = image->Pixel(x, y);
                    if (alphaOnly ? t[3] != first[3] : std::memcmp(t, first, 4) != 0)
                        return false;
                }
            return true;
        }();
        if (uniform)
            colour = alphaOnly ? Color::FromBytes(255, 255, 255, first[3])
                               : Color::FromBytes(first[0], first[1], first[2], first[3]);
    }
    uniformCells_.push_back({cell, colour});
    return colour;
}

glm::vec2 Sprite::worldSize() const {
    return glm::vec2(static_cast<float>(rect.width), static_cast<float>(rect.height)) /
           pixelsPerUnit;
}
}  // namespace engine
