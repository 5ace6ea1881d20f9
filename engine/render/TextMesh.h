#pragma once

#include <memory>
#include <string>

#include "engine/render/Font.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextLayoutCache.h"

namespace engine {

// World-space text in the object's x-y plane, readable from a camera looking along +z.
// One font pixel is characterSize x 0.1 world units, so fontSize 10 with characterSize 1
// gives lines one unit tall. The anchor places the text's block on the object's origin.
class TextMesh final : public Renderer {
public:
    std::string text;
    std::shared_ptr<Font> font;  // nullptr: the bundled default font
    int fontSize = 64;
    float characterSize = 0.1f;
    TextAnchor anchor = TextAnchor::MiddleCenter;
    Color color = Color::white();
    // An outline round every glyph, drawn under it: its width in font pixels (0: none) and
    // its colour (its alpha is multiplied by the text's).
    float outlineWidth = 0.0f;
    Color outlineColor = Color::black();
    // Whether the text faces the camera whatever its object's rotation.
    bool billboard = false;

    Bounds worldBounds() const override;
    // The glyphs in font pixels about the object's origin, laid out again only when the text,
    // font, size, anchor or outline changed; nullptr without text or without a usable font
    // (that is logged once).
    const TextLayout* layout() const;
    // The outlines, then the glyphs, as world-space quads.
    const Texture* BuildQuads(QuadBatch& out, const QuadView& view) override;
    // Reserves the glyphs of a text that will be laid out again.
    void PrepareQuads() override;
    const char* defaultShader() const override { return "Text"; }

private:
    // The font drawn with: the set one or the default; nullptr when there is none to use.
    std::shared_ptr<Font> UsedFont() const;

    mutable TextLayoutCache layout_;
    mutable bool fontFailed_ = false;
};

}  // namespace engine
