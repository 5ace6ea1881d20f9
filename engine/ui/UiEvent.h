#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace engine::ui {

// The listener list of a button's click or a toggle's change. Listeners are called in the
// order added; one added or removed during Invoke takes effect from the next Invoke.
template <class... Args>
class UiEvent {
public:
    void AddListener(std::function<void(Args...)> fn) { listeners_.push_back(std::move(fn)); }
    void RemoveAllListeners() { listeners_.clear(); }
    std::size_t listenerCount() const { return listeners_.size(); }
    void Invoke(Args... args) const {
        const auto snapshot = listeners_;
        for (const auto& fn : snapshot)
            if (fn) fn(args...);
    }

private:
    std::vector<std::function<void(Args...)>> listeners_;
};

}  // namespace engine::ui
