/*
 * Turns a string into world-space glyph quads through a cached layout in font pixels. PrepareQuads
 * reserves glyphs when that layout is out of date, and BuildQuads fetches it through layout() and
 * scales it into the world. Moving, recolouring or turning the text therefore needs no new layout.
 * worldBounds only estimates from the string and touches neither font nor layout.
 */
#include "engine/render/TextMesh.h"

#include <exception>

#include "engine/platform/Log.h"
#include "engine/render/QuadBatch.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

Bounds TextMesh::worldBounds() const {
    // A generous box: text length times the font's rough advance, one line per '\n'.
    const float px = characterSize * 0.1f * static_cast<float>(fontSize);
    std::size_t lines = 1, longest = 0, cur = 0;
    for (char c : text) {
        if (c == '\n') {
            ++lines;
            cur = 0;
        } else {
            // Bytes are counted, so a character of several bytes only widens the box.
            longest = std::max(longest, ++cur);
        }
    }
    // Doubled because the box is centred on the origin while the anchor may put the whole block to
    // one side of it. "ab" with characterSize 1 and fontSize 10 has px 1, giving 2.8 by 2.6.
    const glm::vec3 size(px * 0.7f * static_cast<float>(longest) * 2.0f,
                         px * 1.3f * static_cast<float>(lines) * 2.0f, 0.1f);
    const glm::mat4 m = transform().localToWorldMatrix();
    Bounds b(glm::vec3(0.0f), size);
    if (billboard) {
        // Half the diagonal, times the length of the scale vector, is a radius that holds the box
        // at whatever angle the camera turns it.
        const float r = glm::length(size) * 0.5f * glm::length(transform().lossyScale());
        return Bounds(transform().position(), glm::vec3(r * 2.0f));
    }
    return b.Transformed(m);
}

std::shared_ptr<Font> TextMesh::UsedFont() const {
    // Once the default font has failed it is not tried again, so the error is logged once; a font
    // set later is still used.
    if (font || fontFailed_) return font;
    try {
        return Font::Default();
    } catch (const std::exception& e) {
        fontFailed_ = true;
        Log::Error("Render", "TextMesh on '" + gameObject().Path() + "' has no font: " + e.what());
        return nullptr;
    }
}

const TextLayout* TextMesh::layout() const {
    if (text.empty()) return nullptr;
    const std::shared_ptr<Font> f = UsedFont();
    if (!f) return nullptr;
    return &layout_.Get(f, text, fontSize, glm::vec2(0.0f), anchor, false, 1.0f, outlineWidth);
}

void TextMesh::PrepareQuads() {
    if (text.empty()) return;
    const std::shared_ptr<Font> f = UsedFont();
    // These arguments must equal those in layout(), or the check would be about a different
    // layout.
    if (f && !layout_.Holds(f, text, fontSize, glm::vec2(0.0f), anchor, false, 1.0f, outlineWidth))
        f->Reserve(text, fontSize, outlineWidth);
}

const Texture* TextMesh::BuildQuads(QuadBatch& out, const QuadView& view) {
    const TextLayout* laid = layout();
    if (!laid) return nullptr;
    const float unit = characterSize * 0.1f;
    const Transform& t = transform();
    const glm::vec3 origin = t.position();
    glm::vec3 right, up;
    if (billboard) {
        const glm::vec3 scale = t.lossyScale();
        // A billboard takes its directions from the view and only its scale and position from the
        // object.
        right = view.right * scale.x;
        up = view.up * scale.y;
    } else {
        const glm::mat4 m = t.localToWorldMatrix();
        // The matrix columns already carry rotation and scale, so they must not be normalised.
        right = glm::vec3(m[0]);
        up = glm::vec3(m[1]);
    }
    const auto push = [&](const std::vector<GlyphQuad>& glyphs, const Color& c) {
        for (const GlyphQuad& g : glyphs) {
            const auto w = [&](float x, float y) {
                return origin + right * (x * unit) + up * (y * unit);
            };
            out.AddQuad({w(g.min.x, g.min.y), w(g.min.x, g.max.y), w(g.max.x, g.max.y),
                         w(g.max.x, g.min.y)},
                        {glm::vec2(g.uvMin.x, g.uvMax.y), g.uvMin,
                         glm::vec2(g.uvMax.x, g.uvMin.y), g.uvMax},
                        c);
        }
    };
    // The outline goes under every glyph, so neighbours' outlines never cover a glyph.
    Color outline = outlineColor;
    // Fading the text fades its outline too: alpha 0.8 under text at 0.5 becomes 0.4.
    outline.a *= color.a;
    push(laid->outlines, outline);
    push(laid->glyphs, color);
    return laid->atlas.get();
}

}  // namespace engine
