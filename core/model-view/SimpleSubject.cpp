/*
 * Edits one shared subscriber vector, and notifies from a private copy so that a callback which
 * subscribes or disposes cannot invalidate the walk.
 */
#include "core/model-view/SimpleSubject.h"

namespace Tavel::Core {

SimpleSubject SimpleSubject::Subscribe(std::function<void()> callback) {
    state_->actions.push_back(std::move(callback));
    return *this;
}

void SimpleSubject::OnNext() const {
    const std::vector<std::function<void()>> snapshot = state_->actions;
    for (const auto& action : snapshot)
        if (action) action();
}

void SimpleSubject::Dispose() { state_->actions.clear(); }

}  // namespace Tavel::Core
