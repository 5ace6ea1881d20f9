#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "core/model-view/IModel.h"
#include "core/screens/IScreenFactory.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace Tavel::Core {

// A navigator over screen factories with a history stack and a queue of screens announced to
// come next. It shows one screen at a time: every show disposes the previous one first.
// Operations that need a history entry (Dequeue with nothing queued, Root, Reload) throw
// std::out_of_range "Stack empty." when the history is empty; Back before any screen was
// shown throws std::logic_error.
class ScreenManager {
public:
    // The single manager of the current World, made on first use with an empty history.
    static ScreenManager& Instance();

    // Forgets the history and the queue, then Transit(screenFactory, false).
    void Reset(std::shared_ptr<IScreenFactory> screenFactory);
    // With `replace`, drops the top of a non-empty history; pushes the factory if it keeps
    // history; then shows it.
    void Transit(std::shared_ptr<IScreenFactory> screenFactory, bool replace);
    void Replace(std::shared_ptr<IScreenFactory> screenFactory) {
        Transit(std::move(screenFactory), true);
    }
    // Queues the factory; nothing is shown.
    void Enque(std::shared_ptr<IScreenFactory> screenFactory);
    // The oldest queued factory (removed), or else the top of the history (kept).
    std::shared_ptr<IScreenFactory> Dequeue();
    // Drops the current screen from the history if it is on it, then shows the new top (if
    // any).
    void Back();
    // Drops all but the oldest history entry and shows it.
    void Root();
    // Shows the top of the history again.
    void Reload();

    const std::vector<std::shared_ptr<IScreenFactory>>& factories() const { return factories_; }
    const std::shared_ptr<IScreenFactory>& currentFactory() const { return currentFactory_; }
    // The screen shown now; nullptr once it has been disposed or destroyed.
    IModel* currentModel() const;
    std::size_t queueCount() const { return queue_.size(); }

private:
    void Instantiate(std::shared_ptr<IScreenFactory> screenFactory);
    void DeleteOldLayer();
    const std::shared_ptr<IScreenFactory>& Top() const;
    void Pop();

    std::vector<std::shared_ptr<IScreenFactory>> factories_;
    std::shared_ptr<IScreenFactory> currentFactory_;
    std::deque<std::shared_ptr<IScreenFactory>> queue_;
    // The current screen and how to tell that it is gone: views through their scene Ref,
    // models through their OnDispose.
    IModel* currentModel_ = nullptr;
    engine::Ref<engine::Component> currentView_;
    bool currentIsView_ = false;
    std::shared_ptr<bool> currentDisposed_;
};

}  // namespace Tavel::Core
