#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/assets/Assets.h"
#include "engine/platform/Log.h"
#include "engine/render/Font.h"
#include "engine/render/UiDrawList.h"

namespace engine::ui {

namespace {

// Stand-in metrics: a fixed advance, words wrapped greedily at wrapWidth (0: no wrap).
glm::vec2 EstimateText(const std::string& text, float fontSize, float wrapWidth) {
    const float advance = 0.55f * fontSize, lineHeight = 1.2f * fontSize;
    float widest = 0.0f, line = 0.0f;
    int lines = text.empty() ? 0 : 1;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '\n') {
            widest = std::max(widest, line);
            line = 0.0f;
            ++lines;
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && text[end] != ' ' && text[end] != '\n') ++end;
        const float word = advance * static_cast<float>(end - i);
        if (end < text.size() && text[end] == ' ') ++end;
        if (wrapWidth > 0.0f && line > 0.0f && line + word > wrapWidth) {
            widest = std::max(widest, line);
            line = 0.0f;
            ++lines;
        }
        line += advance * static_cast<float>(end - i);
        i = end;
    }
    return {std::max(widest, line), lineHeight * static_cast<float>(lines)};
}

}  // namespace

std::shared_ptr<Font> Text::ResolvedFont() const {
    if (fontTried_ && fontPath_ == font) return font_;
    fontTried_ = true;
    fontPath_ = font;
    font_ = nullptr;
    // A font that cannot be loaded falls back to the bundled one; either failure is logged
    // once per font setting.
    try {
        if (!font.empty()) font_ = Assets::Load<Font>(font);
    } catch (const std::exception& e) {
        Log::Warning("UI",
                     "Text on '" + gameObject().Path() + "' uses the default font: " + e.what());
    }
    try {
        if (!font_) font_ = Font::Default();
    } catch (const std::exception& e) {
        Log::Warning("UI", "Text on '" + gameObject().Path() + "' has no font: " + e.what());
    }
    return font_;
}

void Text::Populate(UiDrawList& list, const GraphicPlacement& at) const {
    if (text.empty() || fontSize <= 0) return;
    const std::shared_ptr<Font> f = ResolvedFont();
    if (!f) return;
    // Text is laid out upright in the bounding box of its rectangle on screen; a rotated label
    // keeps its place but not its slant.
    const Rect& r = at.rect;
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (const glm::vec2 c :
         {r.min(), r.max(), glm::vec2(r.xMin(), r.yMax()), glm::vec2(r.xMax(), r.yMin())}) {
        const glm::vec4 p = at.toScreen * glm::vec4(c, 0.0f, 1.0f);
        lo = glm::min(lo, glm::vec2(p));
        hi = glm::max(hi, glm::vec2(p));
    }
    const Rect box = Rect::MinMax(lo, hi);
    // Pixels per local unit along y: the canvas scale times the element's own scale.
    const float scale = glm::length(glm::vec3(at.toScreen[1]));
    const int px = std::max(1, static_cast<int>(static_cast<float>(fontSize) * scale + 0.5f));
    // The layout is kept while these stay the same: the box in whole pixels and the outline in
    // eighths of one, so a label that moves (its box off by rounding from frame to frame) is
    // not laid out again every frame.
    const glm::vec2 boxSize(std::round(box.width), std::round(box.height));
    const float outlinePx = std::round(std::max(outlineWidth, 0.0f) * scale * 8.0f) / 8.0f;
    const TextLayout& layout =
        layout_.Get(f, text, px, boxSize, alignment, horizontalOverflow == HorizontalOverflow::Wrap,
                    lineSpacing, outlinePx);
    // Whole pixels, so that a label that moves keeps its glyphs on the pixel grid.
    const glm::vec2 origin(std::round(box.x), std::round(box.y));
    const Color c = drawColor();
    Color outline = outlineColor;
    outline.a *= c.a;
    const bool truncate = verticalOverflow == VerticalOverflow::Truncate;
    const float lowest = box.y - 0.5f * static_cast<float>(px);
    const auto emit = [&](const std::vector<GlyphQuad>& quads, const Color& color) {
        for (std::size_t i = 0; i < quads.size(); ++i) {
            if (truncate && layout.glyphs[i].min.y + origin.y < lowest) continue;
            const GlyphQuad& g = quads[i];
            const glm::vec2 lo = g.min + origin, hi = g.max + origin;
            UiQuad q;
            q.v[0] = {{lo.x, lo.y}, {g.uvMin.x, g.uvMax.y}, color};
            q.v[1] = {{lo.x, hi.y}, {g.uvMin.x, g.uvMin.y}, color};
            q.v[2] = {{hi.x, hi.y}, {g.uvMax.x, g.uvMin.y}, color};
            q.v[3] = {{hi.x, lo.y}, {g.uvMax.x, g.uvMax.y}, color};
            q.texture = layout.atlas;
            if (at.clip) {
                q.clip = true;
                q.clipRect = at.clip->xywh();
            }
            list.quads.push_back(std::move(q));
        }
    };
    emit(layout.outlines, outline);
    emit(layout.glyphs, c);
}

glm::vec2 Text::preferredSize(float width) const {
    const bool wraps = horizontalOverflow == HorizontalOverflow::Wrap && width > 0.0f;
    const float wrapWidth = wraps ? width : 0.0f;
    if (measuredText_ == text && measuredSize_ == fontSize && measuredWidth_ == wrapWidth)
        return measured_;
    glm::vec2 size;
    if (text.empty()) {
        size = {0.0f, 0.0f};
    } else if (const std::shared_ptr<Font> f = ResolvedFont()) {
        const glm::vec2 line =
            f->Layout(text, fontSize, {0, 0, 0, 0}, TextAnchor::UpperLeft, false, lineSpacing).size;
        const float height = wraps ? f->Layout(text, fontSize, {0, 0, width, 0},
                                               TextAnchor::UpperLeft, true, lineSpacing)
                                         .size.y
                                   : line.y;
        size = {line.x, height};
    } else {
        const glm::vec2 line = EstimateText(text, static_cast<float>(fontSize), 0.0f);
        size = {line.x,
                EstimateText(text, static_cast<float>(fontSize), wrapWidth).y * lineSpacing};
    }
    measuredText_ = text;
    measuredSize_ = fontSize;
    measuredWidth_ = wrapWidth;
    measured_ = size;
    return size;
}

}  // namespace engine::ui
