#pragma once

#include <memory>

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

// Draws a sprite as a quad in the object's x-y plane, facing -z (towards a camera looking
// along +z), sized by the sprite's pixelsPerUnit. Drawn with the transparent objects.
class SpriteRenderer final : public Renderer {
public:
    std::shared_ptr<Sprite> sprite;
    Color color = Color::white();
    bool flipX = false, flipY = false;

    Bounds worldBounds() const override;
    const Texture* BuildQuads(QuadBatch& out, const QuadView& view) override;
    const char* defaultShader() const override { return "Sprite"; }
};

}  // namespace engine
