#pragma once

#include <memory>
#include <string>

#include "engine/render/TextLayoutCache.h"
#include "engine/ui/Graphic.h"

namespace engine {
class Font;
}

namespace engine::ui {

// A screen label drawn with the renderer's font (`font`: an asset path; empty, or a font that
// cannot be loaded: the bundled default, with a warning). Wrapped lines break at spaces within the
// rectangle's width; with verticalOverflow Truncate, lines below the rectangle are dropped. There
// is no best fit: the font size is what is set, in canvas units. The glyph layout is kept until the
// text, font, size, rectangle size or outline changes; moving the label does not redo it.
class Text final : public Graphic {
public:
    enum class HorizontalOverflow { Wrap, Overflow };
    enum class VerticalOverflow { Truncate, Overflow };

    std::string text;
    std::string font;
    int fontSize = 40;
    float lineSpacing = 1.0f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalOverflow horizontalOverflow = HorizontalOverflow::Wrap;
    VerticalOverflow verticalOverflow = VerticalOverflow::Truncate;
    // An outline round every glyph, drawn under the text: its width in canvas units (0: none)
    // and its colour (its alpha is multiplied by the text's).
    float outlineWidth = 0.0f;
    Color outlineColor = Color::black();

    void SetText(std::string value) { text = std::move(value); }
    void Populate(UiDrawList& list, const GraphicPlacement& at) const override;
    // Width unwrapped; height wrapped at `width` (when wrapping and width > 0).
    glm::vec2 preferredSize(float width) const override;

    // The font in use, or nullptr when none can be loaded (then nothing is drawn and sizes
    // are estimated at 0.55 em per character and 1.2 em per line).
    std::shared_ptr<Font> ResolvedFont() const;

private:
    mutable std::shared_ptr<Font> font_;
    mutable std::string fontPath_;
    mutable bool fontTried_ = false;
    mutable TextLayoutCache layout_;
    // Last measure, kept because layout asks every frame.
    mutable std::string measuredText_;
    mutable int measuredSize_ = -1;
    mutable float measuredWidth_ = -1.0f;
    mutable glm::vec2 measured_{0.0f};
};

}  // namespace engine::ui
