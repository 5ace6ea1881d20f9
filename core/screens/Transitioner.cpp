/*
 * Keeps a history of functions that return a model, for going back. The newest entry waits in
 * latestFunc and joins the stack on the next Update, which AddToHistory runs first, so Back sees
 * only entries already moved.
 */
#include "core/screens/Transitioner.h"

#include "engine/platform/ProcessState.h"

namespace Tavel::Core {

Transitioner::State& Transitioner::state() {
    return engine::ProcessState::Current().Get<State>();
}

void Transitioner::AddToHistory(ScreenFunc func, int tier, bool persistent) {
    Update();
    state().latestFunc = TransitionEntity{std::move(func), tier, persistent};
}

void Transitioner::Update() {
    State& s = state();
    if (!s.latestFunc) return;
    // An entry of the same tier replaces the top: tier 2 after tier 2 leaves one entry. Tier -1 is
    // exempt, so such entries pile up.
    if (!s.transitions.empty() && s.transitions.back().tier != -1 &&
        s.transitions.back().tier == s.latestFunc->tier)
        s.transitions.pop_back();
    s.transitions.push_back(std::move(*s.latestFunc));
    s.latestFunc.reset();
}

IModel* Transitioner::Back() {
    State& s = state();
    if (s.transitions.empty()) return nullptr;
    // A copy: the function's own factory call pushes onto the history while it runs.
    TransitionEntity entry = s.transitions.back();
    if (!entry.persistent) s.transitions.pop_back();
    return entry.func ? entry.func() : nullptr;
}

void Transitioner::Clear() {
    state().transitions.clear();
}

}  // namespace Tavel::Core
