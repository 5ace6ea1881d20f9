#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/platform/Color.h"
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
    // The one colour every texel of `cell` (texture pixels, y = 0 at the top) has as it is
    // sampled, or nullopt when they differ or the cell is empty. A sliced picture draws such a
    // cell as plain colour, which a software rasteriser fills several times faster than a
    // texture. Worked out once per cell from the texture's pixels, then remembered.
    std::optional<Color> UniformColour(RectInt cell) const;

private:
    struct CellColour {
        RectInt cell;
        std::optional<Color> colour;
    };
    mutable std::vector<CellColour> uniformCells_;
};

// A sprite asset is a whole PNG picture, pivot in the centre, 100 pixels per unit.
template <>
struct AssetTraits<Sprite> {
    static std::vector<std::string> Extensions() { return {".png"}; }
    static std::shared_ptr<Sprite> Load(const std::filesystem::path& file,
                                        std::string_view assetPath);
};

}  // namespace engine
