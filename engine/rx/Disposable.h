#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// Something that can be ended once: a subscription, a model, a view.
class IDisposable {
public:
    virtual ~IDisposable() = default;
    virtual void Dispose() = 0;
};

// A copyable handle that ends something once: all copies share one state, so disposing any copy
// disposes it for all, and later calls do nothing. An empty handle disposes nothing.
class Disposable {
public:
    Disposable() = default;
    explicit Disposable(std::function<void()> dispose)
        : state_(std::make_shared<State>(State{std::move(dispose), false})) {}
    // A handle that disposes `target` (kept alive by the handle).
    static Disposable Of(std::shared_ptr<IDisposable> target) {
        return Disposable([target = std::move(target)] { target->Dispose(); });
    }

    void Dispose() const {
        if (!state_ || state_->disposed) return;
        state_->disposed = true;
        auto fn = std::move(state_->dispose);
        state_->dispose = nullptr;
        if (fn) fn();
    }
    bool IsDisposed() const { return !state_ || state_->disposed; }
    explicit operator bool() const { return static_cast<bool>(state_); }

private:
    struct State {
        std::function<void()> dispose;
        bool disposed;
    };
    std::shared_ptr<State> state_;
};

// Disposes everything added to it, in the order added; adding after disposal disposes at once.
class CompositeDisposable {
public:
    CompositeDisposable() = default;
    CompositeDisposable(const CompositeDisposable&) = delete;
    CompositeDisposable& operator=(const CompositeDisposable&) = delete;
    ~CompositeDisposable() { Dispose(); }

    void Add(Disposable d) {
        if (disposed_) {
            d.Dispose();
            return;
        }
        items_.push_back(std::move(d));
    }
    void Dispose() {
        disposed_ = true;
        Clear();
    }
    // Disposes the current items; the composite stays usable.
    void Clear() {
        auto items = std::move(items_);
        items_.clear();
        for (auto& d : items) d.Dispose();
    }
    std::size_t count() const { return items_.size(); }
    bool IsDisposed() const { return disposed_; }

private:
    std::vector<Disposable> items_;
    bool disposed_ = false;
};

}  // namespace engine
