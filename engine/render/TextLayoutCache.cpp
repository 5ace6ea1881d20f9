/*
 * Keeps one layout together with the arguments that made it, and makes a new one when Holds finds
 * a difference. Get returns a reference to the member, so a later Get or Clear can change what the
 * caller sees.
 */
#include "engine/render/TextLayoutCache.h"

namespace engine {

const TextLayout& TextLayoutCache::Get(const std::shared_ptr<Font>& font, std::string_view text,
                                       int pixelSize, glm::vec2 boxSize, TextAnchor anchor,
                                       bool wrap, float lineSpacing, float outline) {
    if (Holds(font, text, pixelSize, boxSize, anchor, wrap, lineSpacing, outline)) return layout_;
    // The font must not be null here. The keys are stored after this call, so if it throws, the
    // old layout and its keys still match.
    layout_ = font->Layout(text, pixelSize, {0.0f, 0.0f, boxSize.x, boxSize.y}, anchor, wrap,
                           lineSpacing, outline);
    ++layoutsMade_;
    font_ = font;
    text_.assign(text);
    pixelSize_ = pixelSize;
    boxSize_ = boxSize;
    anchor_ = anchor;
    wrap_ = wrap;
    lineSpacing_ = lineSpacing;
    outline_ = outline;
    return layout_;
}

bool TextLayoutCache::Holds(const std::shared_ptr<Font>& font, std::string_view text,
                            int pixelSize, glm::vec2 boxSize, TextAnchor anchor, bool wrap,
                            float lineSpacing, float outline) const {
    return font_ == font && pixelSize_ == pixelSize && text_ == text && boxSize_ == boxSize &&
           anchor_ == anchor && wrap_ == wrap && lineSpacing_ == lineSpacing &&
           outline_ == outline;
}

void TextLayoutCache::Clear() {
    layout_ = TextLayout();
    font_ = nullptr;
    text_.clear();
    // A null font and size -1 match no ordinary request, so the remaining keys can keep their
    // values.
    pixelSize_ = -1;
}

}  // namespace engine
