/*
 * Fetches the key state kept in the current ProcessState.
 */
#include "engine/input/KeyInput.h"

#include "engine/platform/ProcessState.h"

namespace engine {

KeyInput& KeyInput::Current() {
    return ProcessState::Current().Get<KeyInput>();
}

}  // namespace engine
