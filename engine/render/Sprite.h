#pragma once

#include <memory>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Texture2D.h"

namespace engine {

// A rectangle of a texture shown as a picture (UI images, sprite renderers).
class Sprite {
public:
    // `rect` in pixels of the texture with y = 0 at the top; `pivot` in [0, 1] of the rect
    // from its lower-left; `pixelsPerUnit` sets its world size in sprite renderers.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, RectInt rect,
                                          glm::vec2 pivot = {0.5f, 0.5f},
                                          float pixelsPerUnit = 100.0f);
    // The whole texture.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture);

    std::shared_ptr<Texture2D> texture;
    RectInt rect;
    glm::vec2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100.0f;

    // Texture coordinates of the rect: (u0, v0, u1, v1), v = 0 at the top of the texture.
    glm::vec4 uvRect() const;
    // Size in world units (rect / pixelsPerUnit).
    glm::vec2 worldSize() const;
};

// A sprite asset is a whole PNG picture, pivot in the centre, 100 pixels per unit.
template <>
struct AssetTraits<Sprite> {
    static std::vector<std::string> Extensions() { return {".png"}; }
    static std::shared_ptr<Sprite> Load(const std::filesystem::path& file,
                                        std::string_view assetPath);
};

}  // namespace engine
