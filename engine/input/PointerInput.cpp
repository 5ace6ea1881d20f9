/*
 * Queues pointer events until they are taken, while position and pressed follow each push at once.
 */
#include "engine/input/PointerInput.h"

#include "engine/platform/ProcessState.h"

namespace engine {

void PointerInput::Push(const PointerEvent& e) {
    pending_.push_back(e);
    position = e.position;
    if (e.type == PointerEventType::Down) pressed = true;
    if (e.type == PointerEventType::Up) pressed = false;
}

std::vector<PointerEvent> PointerInput::TakeAll() {
    std::vector<PointerEvent> out;
    // Swapping with an empty vector hands over the queue and leaves pending_ empty.
    out.swap(pending_);
    return out;
}

PointerInput& PointerInput::Current() {
    return ProcessState::Current().Get<PointerInput>();
}

}  // namespace engine
