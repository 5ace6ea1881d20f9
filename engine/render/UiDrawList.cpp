/*
 * Turns rectangles and laid-out text into screen quads, and gathers them into one list per canvas
 * for the renderer to draw. AddText goes through AddRect, and ClipFrom then narrows the quads
 * added after an index the caller noted beforehand. Build has the registered sources fill lists
 * that it reuses between frames, so its result lasts only until the next Build; Collect copies
 * that result for callers who keep it longer.
 */
#include "engine/render/UiDrawList.h"

#include <algorithm>

#include "engine/platform/ProcessState.h"
#include "engine/render/Font.h"

namespace engine {

void UiDrawList::AddRect(glm::vec4 rect, const Color& color, std::shared_ptr<Texture> texture,
                         glm::vec4 uvRect) {
    UiQuad q;
    const float x0 = rect.x, y0 = rect.y, x1 = rect.x + rect.z, y1 = rect.y + rect.w;
    // Screen y runs up but v runs down the picture, so the lower corners take uvRect.w: rect {10,
    // 20, 30, 40} with the default uvRect puts uv (0, 1) at (10, 20) and uv (0, 0) at (10, 60).
    q.v[0] = {{x0, y0}, {uvRect.x, uvRect.w}, color};
    q.v[1] = {{x0, y1}, {uvRect.x, uvRect.y}, color};
    q.v[2] = {{x1, y1}, {uvRect.z, uvRect.y}, color};
    q.v[3] = {{x1, y0}, {uvRect.z, uvRect.w}, color};
    q.texture = std::move(texture);
    quads.push_back(std::move(q));
}

void UiDrawList::AddText(Font& font, std::string_view text, int pixelSize, glm::vec4 rect,
                         TextAnchor anchor, const Color& color, bool wrap) {
    TextLayout layout = font.Layout(text, pixelSize, rect, anchor, wrap);
    for (const GlyphQuad& g : layout.glyphs)
        AddRect({g.min.x, g.min.y, g.max.x - g.min.x, g.max.y - g.min.y}, color, layout.atlas,
                {g.uvMin.x, g.uvMin.y, g.uvMax.x, g.uvMax.y});
}

void UiDrawList::ClipFrom(std::size_t firstQuad, glm::vec4 clipRect) {
    for (std::size_t i = firstQuad; i < quads.size(); ++i) {
        UiQuad& q = quads[i];
        if (q.clip) {
            // Nested clips: keep the overlap.
            const float x0 = std::max(q.clipRect.x, clipRect.x);
            const float y0 = std::max(q.clipRect.y, clipRect.y);
            const float x1 = std::min(q.clipRect.x + q.clipRect.z, clipRect.x + clipRect.z);
            const float y1 = std::min(q.clipRect.y + q.clipRect.w, clipRect.y + clipRect.w);
            // Clips {0, 0, 100, 100} and {60, 80, 100, 50} leave {60, 80, 40, 20}. Clips that do
            // not meet would give a negative size; at zero the quad stays in the list but nothing
            // of it shows.
            q.clipRect = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
        } else {
            q.clip = true;
            q.clipRect = clipRect;
        }
    }
}

// A source listed twice would fill two lists and be drawn twice.
void UiRenderQueue::Register(UiCanvasSource* source) {
    if (std::find(sources.begin(), sources.end(), source) == sources.end())
        sources.push_back(source);
}

void UiRenderQueue::Unregister(UiCanvasSource* source) {
    std::erase(sources, source);
}

std::vector<UiDrawList> UiRenderQueue::Collect(glm::ivec2 screenSize) {
    const std::span<const UiDrawList> lists = Build(screenSize);
    return {lists.begin(), lists.end()};
}

std::span<const UiDrawList> UiRenderQueue::Build(glm::ivec2 screenSize) {
    // Copy: a source may unregister itself while building.
    snapshot_.assign(sources.begin(), sources.end());
    std::size_t used = 0;
    for (UiCanvasSource* s : snapshot_) {
        // A source removed during an earlier one's BuildDrawList may already be destroyed, so its
        // address is looked up before any call on it. One added meanwhile waits for the next
        // Build.
        if (std::find(sources.begin(), sources.end(), s) == sources.end()) continue;
        if (used == lists_.size()) lists_.emplace_back();
        UiDrawList& list = lists_[used++];
        list.Clear();
        list.sortingOrder = s->canvasSortingOrder();
        s->BuildDrawList(list, screenSize);
    }
    // Drop what the quads of lists no longer used hold (textures), keep their storage.
    for (std::size_t i = used; i < lists_.size(); ++i) lists_[i].Clear();
    // Sort by swapping whole lists (a stable insertion sort: few canvases, no allocation).
    for (std::size_t i = 1; i < used; ++i)
        for (std::size_t j = i; j > 0 && lists_[j].sortingOrder < lists_[j - 1].sortingOrder; --j)
            std::swap(lists_[j], lists_[j - 1]);
    return {lists_.data(), used};
}

UiRenderQueue& UiRenderQueue::Current() {
    return ProcessState::Current().Get<UiRenderQueue>();
}

}  // namespace engine
