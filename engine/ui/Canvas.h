#pragma once

#include <glm/vec2.hpp>

#include <cstdint>

#include "engine/render/UiDrawList.h"
#include "engine/scene/Component.h"

namespace engine::ui {

class RectTransform;

// How a root canvas turns screen pixels into canvas units.
enum class CanvasScaleMode {
    // Units = pixels × min(screen / reference) per axis: the whole reference rectangle
    // (1080 × 1920) fits on any screen and the spare room goes to the longer side.
    ScaleWithScreenSize,
    // One unit per pixel.
    ConstantPixelSize,
};

// A screen-space overlay: its element tree is drawn over the 3D scene, after it, in rising
// sortingOrder (equal orders: the canvas enabled first is drawn first). A Canvas below another
// Canvas belongs to that one's drawing and order unless overrideSorting is set. Each enabled
// canvas is a source of the renderer's UI queue; the renderer asks it for its draw list every
// frame, and a root canvas runs its layout groups first.
class Canvas final : public Component, public UiCanvasSource {
public:
    int sortingOrder = 0;
    bool overrideSorting = false;
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    glm::vec2 referenceResolution{1080.0f, 1920.0f};

    void SetSortingOrder(int order) { sortingOrder = order; }

    // No enabled Canvas above it: it stretches over the screen.
    bool isRootCanvas() const;
    // A root canvas, or a nested one with overrideSorting: it has a draw list of its own.
    bool drawsSeparately() const { return overrideSorting || isRootCanvas(); }
    // The topmost enabled canvas above (itself when it is a root): its scale applies.
    Canvas* rootCanvas();
    // Screen pixels per canvas unit, from the current screen size.
    float scaleFactor() const;
    // The screen in canvas units: what a root canvas stretches over before its own inset.
    glm::vec2 screenSizeInUnits() const;
    // The canvas's rectangle, added if the object has none.
    RectTransform& rectTransform();

    // Runs the layout groups of every canvas now (the renderer and the pointer routing do it
    // before they read rectangles; call it in tests after changing a layout).
    static void ForceUpdateCanvases();

    // Adds a rectangle if the object has none; a root canvas's rectangle is reset to cover the
    // screen exactly (anchors stretched, no inset), as a screen's canvas always starts.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    ~Canvas() override;

    int canvasSortingOrder() const override { return sortingOrder; }
    void BuildDrawList(UiDrawList& out, glm::ivec2 screenSize) override;
    // The quads of this canvas's tree (without nested canvases that draw on their own), in
    // drawing order, scaled to screen pixels; nothing when it does not draw on its own.
    void FillDrawList(UiDrawList& out);

    // Order in which canvases of equal sortingOrder were enabled (draw ties).
    std::uint64_t enableSequence() const { return sequence_; }

private:
    std::uint64_t sequence_ = 0;
};

}  // namespace engine::ui
