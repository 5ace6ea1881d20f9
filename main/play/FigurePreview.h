#pragma once

namespace flexrun {

// The runner's transformation at a glance: two copies of the first roster character's runner,
// side by side in the same idle pose under one orthographic front camera, the left one with
// every muscle at 0 and the right one with every muscle at 100 (tanned as the game tans it),
// each with its value written below. The orthographic view keeps the two outlines comparable
// and measurable in pixels; it widens to keep both in view on a portrait screen. Opened by
// `flexrun play --preview figure`.
class FigurePreview {
public:
    // Builds the scene in the current World.
    static void Open();
};

}  // namespace flexrun
