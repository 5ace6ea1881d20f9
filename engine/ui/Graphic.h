#pragma once

#include <glm/mat4x4.hpp>

#include <array>
#include <memory>

#include "engine/platform/Color.h"
#include "engine/scene/Component.h"
#include "engine/tween/AlphaTarget.h"
#include "engine/ui/UiTypes.h"

namespace engine {
struct UiDrawList;
class Texture;
}  // namespace engine

namespace engine::ui {

// Where a graphic is drawn this frame: its rectangle in its own space, the matrix from there
// to screen pixels (y up), the clip in screen pixels (nullptr: none) and pixels per canvas unit.
struct GraphicPlacement {
    Rect rect;
    glm::mat4 toScreen{1.0f};
    const Rect* clip = nullptr;
    float pixelsPerUnit = 1.0f;
};

// Base of the drawable elements (images, raw images, text). The drawn colour is `color`
// multiplied by `tint`, which buttons and toggles drive for their pressed and disabled looks.
// Raycast targets are what pointer events hit. Fades (Tweens::Fade) drive the alpha.
class Graphic : public Component, public AlphaTarget {
public:
    Color color = Color::white();
    bool raycastTarget = true;
    // Multiplier set by the selectable that uses this graphic; white when none.
    Color tint = Color::white();

    float alpha() const override { return color.a; }
    // Keeps the colour and changes only the alpha.
    void SetAlpha(float a) override { color.a = a; }
    void SetColor(const Color& c) { color = c; }
    Color drawColor() const;

    // Appends this graphic's quads to `list`.
    virtual void Populate(UiDrawList& list, const GraphicPlacement& at) const = 0;
    // The size the graphic would like, in canvas units (text measures itself, wrapped at
    // `width` when it wraps; images report their sprite's pixels).
    virtual glm::vec2 preferredSize(float /*width*/) const { return {0.0f, 0.0f}; }

protected:
    // One quad of local rectangle `r` with uv (u0, v0 top, u1, v1 bottom).
    void AddQuad(UiDrawList& list, const GraphicPlacement& at, const Rect& r, glm::vec4 uv,
                 std::shared_ptr<Texture> texture) const;
    // The same in colour `c` instead of the graphic's own.
    void AddQuad(UiDrawList& list, const GraphicPlacement& at, const Rect& r, glm::vec4 uv,
                 std::shared_ptr<Texture> texture, const Color& c) const;
};

}  // namespace engine::ui
