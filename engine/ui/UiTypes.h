#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/TextAnchor.h"

namespace engine::ui {

// An axis-aligned rectangle: (x, y) is its lower-left corner, y grows upwards.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    glm::vec2 min() const { return {x, y}; }
    glm::vec2 max() const { return {x + width, y + height}; }
    glm::vec2 size() const { return {width, height}; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges count as inside, so a point on the border of two abutting rectangles hits both.
    bool Contains(glm::vec2 p) const {
        return p.x >= x && p.x <= xMax() && p.y >= y && p.y <= yMax();
    }
    // The overlap of the two (zero-sized where they do not meet).
    Rect Intersect(const Rect& o) const;
    static Rect MinMax(glm::vec2 lo, glm::vec2 hi) {
        return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }
    // (x, y, width, height), as the renderer's draw lists take rectangles.
    glm::vec4 xywh() const { return {x, y, width, height}; }

    friend bool operator==(const Rect&, const Rect&) = default;
};

// The nine-way text anchor is the renderer's (upper, middle or lower; left, centre or right).
using engine::TextAnchor;
// Horizontal position of an anchor: 0 left, 0.5 centre, 1 right.
inline float AnchorX(TextAnchor a) {
    return TextAnchorX(a);
}
// Vertical position of an anchor: 1 upper, 0.5 middle, 0 lower.
inline float AnchorY(TextAnchor a) {
    return TextAnchorY(a);
}

}  // namespace engine::ui
