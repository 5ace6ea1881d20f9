#pragma once

#include <glm/vec2.hpp>

#include <cstdint>
#include <vector>

namespace engine::ui {

class Canvas;
class BaseInputModule;

// The user interface's share of the current World: the enabled canvases and input modules,
// and whether the frame hook that routes the window's pointer events is installed.
struct UiState {
    std::vector<Canvas*> canvases;  // enabled canvases, in enabling order
    std::uint64_t nextSequence = 1;
    std::vector<BaseInputModule*> inputModules;  // enabled, in enabling order
    bool hooked = false;
};

// The UI state of the current World. The first use installs the Input-phase hook that hands
// the window's pointer events (engine::PointerInput) to the first enabled input module, or
// drops them when the scene has none.
UiState& CurrentUi();

// The picture's size in pixels (engine::Screen); canvases rescale on the next layout.
void SetScreenSize(int width, int height);
glm::ivec2 ScreenSize();

// The enabled canvases that draw on their own (root or overrideSorting), in drawing order:
// rising sortingOrder, ties in the order they were enabled.
std::vector<Canvas*> RootCanvasesInOrder();

}  // namespace engine::ui
