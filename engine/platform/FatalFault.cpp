#include "engine/platform/FatalFault.h"

#include <optional>

#include "engine/platform/ProcessState.h"

namespace engine {
namespace {
struct FatalFaultState {
    std::optional<std::string> message;
    std::function<void(const std::string&)> handler;
};
FatalFaultState& State() {
    return ProcessState::Current().Get<FatalFaultState>();
}
}  // namespace

void FatalFault::Raise(const std::string& message) {
    FatalFaultState& state = State();
    if (state.message) return;
    state.message = message;
    // Moved out first: a handler that fails and raises again must not run twice.
    if (auto handler = std::move(state.handler)) handler(*state.message);
}

const std::string* FatalFault::Message() {
    const FatalFaultState& state = State();
    return state.message ? &*state.message : nullptr;
}

void FatalFault::SetHandler(std::function<void(const std::string&)> handler) {
    State().handler = std::move(handler);
}

}  // namespace engine
