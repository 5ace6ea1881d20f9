#pragma once

#include <memory>

#include <glm/vec2.hpp>

#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

namespace Tavel::Core {

class Texture2DExtensions {
public:
    // A sprite over the whole texture with its pivot at the bottom-left corner; nullptr for no
    // texture.
    static std::shared_ptr<engine::Sprite> ConvertToSprite(
        const std::shared_ptr<engine::Texture2D>& texture);
    // The same with `pivot` (normalised: (0, 0) bottom-left, (1, 1) top-right).
    static std::shared_ptr<engine::Sprite> ConvertToSprite(
        const std::shared_ptr<engine::Texture2D>& texture, glm::vec2 pivot);
};

}  // namespace Tavel::Core
