#pragma once

#include <memory>

#include "engine/render/Sprite.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

// A picture stretched over the rectangle: a sprite (none: plain colour), tinted by its colour.
// In Filled mode only fillAmount of it is drawn, cut along the fill method from fillOrigin
// (Horizontal: 0 from the left, 1 from the right; Vertical: 0 from the bottom, 1 from the
// top), with the texture cut to match so the picture does not squash.
// In Sliced mode the sprite is cut into nine cells by its border (sprite pixels: left, bottom,
// right, top): the corners keep their size (border x borderScale rect units, shrunk together
// when the rect is too small for them), the edges stretch along one axis and the centre along
// both, so a rounded panel keeps round corners at any size. Cells of one colour (a panel's
// inside) are drawn as plain colour. Below a full fillAmount a sliced image is cut to it as a
// filled one is, but only its rect: the cells fit in what is left, so a gauge keeps round ends.
class Image final : public Graphic {
public:
    enum class Type { Simple, Filled, Sliced };
    enum class FillMethod { Horizontal, Vertical };

    std::shared_ptr<Sprite> sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    // Clamped to [0, 1] when drawn.
    float fillAmount = 1.0f;
    glm::vec4 border{0.0f};
    float borderScale = 1.0f;

    void Populate(UiDrawList& list, const GraphicPlacement& at) const override;
    glm::vec2 preferredSize(float width) const override;

private:
    void PopulateSliced(UiDrawList& list, const GraphicPlacement& at) const;
    // Cuts `r`, and `uv` with it, to fillAmount along the fill method; false when nothing is
    // left to draw.
    bool CutToFill(Rect& r, glm::vec4& uv) const;
};

}  // namespace engine::ui
