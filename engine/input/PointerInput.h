#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

enum class PointerEventType : std::uint8_t { Down, Move, Up };

// One pointer event in screen pixels: x right, y up from the lower-left corner of the drawable
// (the same frame as UiDrawList and Camera::WorldToScreenPoint). The mouse is pointer 0 (its
// moves are reported only while a button is held); each touch finger has its own id (1 and up).
struct PointerEvent {
    PointerEventType type = PointerEventType::Down;
    int pointerId = 0;
    glm::vec2 position{0.0f};
};

// The pointer events of the current World, in arrival order. The window (or a test) pushes
// events before the frame; the UI's event system takes them in its Input hook. Events that
// nobody takes are dropped at the end of the frame's Input phase by the window's next pump.
struct PointerInput {
    void Push(const PointerEvent& e);
    // Every event pushed since the last call, oldest first.
    std::vector<PointerEvent> TakeAll();
    const std::vector<PointerEvent>& pending() const { return pending_; }

    // Whether a pointer is held and where (the last Down or Move).
    bool pressed = false;
    glm::vec2 position{0.0f};

    static PointerInput& Current();

private:
    std::vector<PointerEvent> pending_;
};

}  // namespace engine
