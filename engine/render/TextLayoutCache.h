#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "engine/render/Font.h"

namespace engine {

// A label's last layout, kept until its text, font, size, box or outline changes, so that a
// label drawn every frame is laid out only when it changes. The layout sits at the box's
// lower-left corner (0, 0); the caller moves it into place.
class TextLayoutCache {
public:
    const TextLayout& Get(const std::shared_ptr<Font>& font, std::string_view text, int pixelSize,
                          glm::vec2 boxSize, TextAnchor anchor, bool wrap = false,
                          float lineSpacing = 1.0f, float outline = 0.0f);
    // Whether Get with these would hand back the kept layout.
    bool Holds(const std::shared_ptr<Font>& font, std::string_view text, int pixelSize,
               glm::vec2 boxSize, TextAnchor anchor, bool wrap = false, float lineSpacing = 1.0f,
               float outline = 0.0f) const;
    // Forgets the kept layout (and its atlas).
    void Clear();
    // How many layouts Get has made (not counting the kept ones it handed back).
    std::size_t layoutsMade() const { return layoutsMade_; }

private:
    TextLayout layout_;
    std::shared_ptr<Font> font_;
    std::string text_;
    int pixelSize_ = -1;
    glm::vec2 boxSize_{0.0f};
    TextAnchor anchor_ = TextAnchor::UpperLeft;
    bool wrap_ = false;
    float lineSpacing_ = 1.0f;
    float outline_ = 0.0f;
    std::size_t layoutsMade_ = 0;
};

}  // namespace engine
