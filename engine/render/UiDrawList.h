#pragma once

#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/platform/Color.h"
#include "engine/render/TextAnchor.h"
#include "engine/render/Texture.h"

namespace engine {

class Font;

// One corner of a screen quad: pixels from the screen's lower-left (x right, y up), texture
// coordinates (v = 0 at the top of the picture) and a colour multiplied with the texture.
struct UiVertex {
    glm::vec2 position;
    glm::vec2 uv;
    Color color;
};

// A textured, coloured quad on the screen: corners lower-left, upper-left, upper-right,
// lower-right (any shape, so rotated and scaled rectangles work), optionally clipped to a
// rectangle (x, y lower-left, width, height in pixels).
struct UiQuad {
    UiVertex v[4];
    std::shared_ptr<Texture> texture;  // nullptr: plain colour
    bool clip = false;
    glm::vec4 clipRect{0.0f};
};

// What one canvas draws this frame, in order (later quads over earlier ones).
struct UiDrawList {
    int sortingOrder = 0;
    std::vector<UiQuad> quads;

    // An axis-aligned rectangle (x, y lower-left, width, height) showing `uvRect`
    // (u0, v0 top-left, u1, v1 bottom-right) of the texture.
    void AddRect(glm::vec4 rect, const Color& color, std::shared_ptr<Texture> texture = nullptr,
                 glm::vec4 uvRect = {0, 0, 1, 1});
    // A text laid out in `rect` by `anchor` (see Font::Layout), one quad per glyph.
    void AddText(Font& font, std::string_view text, int pixelSize, glm::vec4 rect,
                 TextAnchor anchor, const Color& color, bool wrap = false);
    // Clips every quad added since `firstQuad` to `clipRect`.
    void ClipFrom(std::size_t firstQuad, glm::vec4 clipRect);
    void Clear() { quads.clear(); }
};

// A canvas the renderer draws after the 3D scene: each frame it asks every registered source,
// in ascending sortingOrder (then registration order), to fill a draw list for the screen's
// size. Sources register in OnEnable and unregister in OnDisable; the queue holds raw
// pointers, so a source must unregister before it dies.
class UiCanvasSource {
public:
    virtual ~UiCanvasSource() = default;
    virtual int canvasSortingOrder() const = 0;
    virtual void BuildDrawList(UiDrawList& out, glm::ivec2 screenSize) = 0;
};

struct UiRenderQueue {
    std::vector<UiCanvasSource*> sources;

    void Register(UiCanvasSource* source);
    void Unregister(UiCanvasSource* source);
    // The lists of every source, sorted by sorting order. The lists are the queue's own,
    // refilled by the next call (their storage is kept, so a steady frame allocates nothing).
    std::span<const UiDrawList> Build(glm::ivec2 screenSize);
    // The same lists as copies of the caller's own.
    std::vector<UiDrawList> Collect(glm::ivec2 screenSize);

    static UiRenderQueue& Current();

private:
    std::vector<UiDrawList> lists_;  // the first ones are this frame's, the rest spare
    std::vector<UiCanvasSource*> snapshot_;
};

}  // namespace engine
