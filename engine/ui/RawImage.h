#pragma once

#include <glm/vec4.hpp>

#include <memory>

#include "engine/render/Texture.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

// A whole texture (or uvRect of it) stretched over the rectangle: the win screen's photo.
class RawImage final : public Graphic {
public:
    std::shared_ptr<Texture> texture;
    // (x, y, width, height) in texture coordinates, y from the top of the picture.
    glm::vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};

    void Populate(UiDrawList& list, const GraphicPlacement& at) const override;
};

}  // namespace engine::ui
