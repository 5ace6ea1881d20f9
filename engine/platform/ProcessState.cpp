#include "engine/platform/ProcessState.h"

#include <atomic>

namespace engine {
namespace {
ProcessState* currentState = nullptr;
std::atomic<std::size_t> nextIndex{0};
}  // namespace

ProcessState::~ProcessState() { Clear(); }

void ProcessState::Clear() {
    // Later slots may refer to earlier ones, so tear down in reverse order of creation. A
    // slot's destructor may create another slot; loop until none is left.
    while (!order_.empty()) {
        const std::size_t index = order_.back();
        order_.pop_back();
        std::unique_ptr<HolderBase> doomed = std::move(slots_[index]);
        doomed.reset();
    }
}

ProcessState& ProcessState::Current() {
    if (currentState) return *currentState;
    static ProcessState processDefault;
    return processDefault;
}

void ProcessState::SetCurrent(ProcessState* state) { currentState = state; }

std::size_t ProcessState::NextIndex() { return nextIndex++; }

}  // namespace engine
