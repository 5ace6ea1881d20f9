#include "engine/render/TextMesh.h"

#include <exception>

#include "engine/platform/Log.h"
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
            longest = std::max(longest, ++cur);
        }
    }
    const glm::vec3 size(px * 0.7f * static_cast<float>(longest) * 2.0f,
                         px * 1.3f * static_cast<float>(lines) * 2.0f, 0.1f);
    const glm::mat4 m = transform().localToWorldMatrix();
    Bounds b(glm::vec3(0.0f), size);
    if (billboard) {
        const float r = glm::length(size) * 0.5f * glm::length(transform().lossyScale());
        return Bounds(transform().position(), glm::vec3(r * 2.0f));
    }
    return b.Transformed(m);
}

const TextLayout* TextMesh::layout() const {
    if (text.empty()) return nullptr;
    std::shared_ptr<Font> f = font;
    if (!f) {
        if (fontFailed_) return nullptr;
        try {
            f = Font::Default();
        } catch (const std::exception& e) {
            fontFailed_ = true;
            Log::Error("Render",
                       "TextMesh on '" + gameObject().Path() + "' has no font: " + e.what());
            return nullptr;
        }
    }
    return &layout_.Get(f, text, fontSize, glm::vec2(0.0f), anchor, false, 1.0f, outlineWidth);
}

}  // namespace engine
