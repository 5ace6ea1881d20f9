/*
 * Computes a rectangle overlap: x spans 0 to 4 and 6 to 9 give 4 - 6 = -2, clamped to width 0.
 */
#include "engine/ui/UiTypes.h"

#include <algorithm>

namespace engine::ui {

Rect Rect::Intersect(const Rect& o) const {
    const float lx = std::max(x, o.x), ly = std::max(y, o.y);
    const float hx = std::min(xMax(), o.xMax()), hy = std::min(yMax(), o.yMax());
    return {lx, ly, std::max(0.0f, hx - lx), std::max(0.0f, hy - ly)};
}

}  // namespace engine::ui
