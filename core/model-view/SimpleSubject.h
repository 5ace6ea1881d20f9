#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/rx/Disposable.h"

namespace Tavel::Core {

// A parameterless notification. Copies share one subscriber list, so a copy is the subject
// itself: Subscribe hands back the subject as the handle, and disposing that handle clears
// every subscriber of the subject, not only the one just added. The subject stays usable after
// Dispose.
class SimpleSubject final : public engine::IDisposable {
public:
    SimpleSubject() : state_(std::make_shared<State>()) {}

    // Appends the callback (duplicates and empty callbacks allowed) and returns the subject.
    SimpleSubject Subscribe(std::function<void()> callback);
    // Calls a snapshot of the subscribers in subscription order, skipping empty ones. Callbacks
    // added or cleared during the walk do not change it; an exception ends the walk and
    // propagates.
    void OnNext() const;
    // Removes all subscribers.
    void Dispose() override;

    std::size_t count() const { return state_->actions.size(); }
    bool operator==(const SimpleSubject& other) const { return state_ == other.state_; }

private:
    struct State {
        std::vector<std::function<void()>> actions;
    };
    std::shared_ptr<State> state_;
};

}  // namespace Tavel::Core
