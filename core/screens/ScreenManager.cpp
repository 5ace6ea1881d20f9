/*
 * Navigation edits the history or picks an entry from it, then shows the screen through
 * Instantiate. That step disposes the old screen, asks the factory for the new one and records how
 * to tell later that it is gone. Enque and Dequeue only handle factories and show nothing.
 */
#include "core/screens/ScreenManager.h"

#include <stdexcept>

#include "engine/platform/ProcessState.h"

namespace Tavel::Core {

namespace {
struct ManagerSlot {
    std::unique_ptr<ScreenManager> instance;
};
}  // namespace

ScreenManager& ScreenManager::Instance() {
    auto& slot = engine::ProcessState::Current().Get<ManagerSlot>();
    if (!slot.instance) slot.instance = std::make_unique<ScreenManager>();
    return *slot.instance;
}

void ScreenManager::Reset(std::shared_ptr<IScreenFactory> screenFactory) {
    factories_.clear();
    queue_.clear();
    Transit(std::move(screenFactory), false);
}

void ScreenManager::Transit(std::shared_ptr<IScreenFactory> screenFactory, bool replace) {
    if (replace && !factories_.empty()) factories_.pop_back();
    // Recorded before the show, so the history already holds this factory while it creates its
    // screen.
    if (screenFactory->History()) factories_.push_back(screenFactory);
    Instantiate(std::move(screenFactory));
}

void ScreenManager::Enque(std::shared_ptr<IScreenFactory> screenFactory) {
    queue_.push_back(std::move(screenFactory));
}

std::shared_ptr<IScreenFactory> ScreenManager::Dequeue() {
    if (!queue_.empty()) {
        auto next = std::move(queue_.front());
        queue_.pop_front();
        return next;
    }
    return Top();
}

void ScreenManager::Back() {
    if (!currentFactory_)
        throw std::logic_error("ScreenManager.Back: no screen has been shown yet");
    // With a and b on the history and b shown, b is dropped and a shown; a screen kept out of the
    // history drops nothing. Popping the only entry shows nothing and leaves the current screen
    // up.
    if (currentFactory_->History()) Pop();
    if (!factories_.empty()) Instantiate(factories_.back());
}

void ScreenManager::Root() {
    Top();  // fails on an empty history
    while (factories_.size() > 1) factories_.pop_back();
    Instantiate(factories_.back());
}

void ScreenManager::Reload() {
    Instantiate(Top());
}

IModel* ScreenManager::currentModel() const {
    if (!currentModel_ || (currentDisposed_ && *currentDisposed_)) return nullptr;
    if (currentIsView_ && !currentView_) return nullptr;
    return currentModel_;
}

void ScreenManager::Instantiate(std::shared_ptr<IScreenFactory> screenFactory) {
    // Runs while currentFactory_ still holds the old factory: Back may already have popped it, and
    // its screen's dispose callbacks may use it.
    DeleteOldLayer();
    currentFactory_ = screenFactory;
    IModel* model = screenFactory->Instantiate();
    currentModel_ = model;
    currentView_.reset();
    currentIsView_ = false;
    // A new flag for each show, captured by value below, so a late dispose of an earlier screen
    // cannot mark this one gone.
    currentDisposed_ = std::make_shared<bool>(false);
    if (!model) return;
    if (auto* view = dynamic_cast<engine::Component*>(model)) {
        currentView_ = engine::Ref<engine::Component>(view);
        currentIsView_ = true;
    }
    model->OnDispose().Subscribe([flag = currentDisposed_] { *flag = true; });
}

void ScreenManager::DeleteOldLayer() {
    if (IModel* model = currentModel()) model->Dispose();
}

const std::shared_ptr<IScreenFactory>& ScreenManager::Top() const {
    if (factories_.empty()) throw std::out_of_range("Stack empty.");
    return factories_.back();
}

void ScreenManager::Pop() {
    // Called only for its throw, since pop_back on an empty vector is undefined.
    Top();
    factories_.pop_back();
}

}  // namespace Tavel::Core
