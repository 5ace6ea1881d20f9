#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/rx/Disposable.h"

namespace engine {

namespace detail {
// Observer list shared by a subject and the subscriptions it handed out, so either may outlive
// the other. Emission walks by index and removal leaves a hole that is swept after the walk:
// emitting allocates nothing. Observers added during an emission are first called by the next.
template <class Fn>
class ObserverList {
public:
    std::uint64_t Add(Fn fn) {
        const std::uint64_t id = nextId_++;
        entries_.push_back({id, std::move(fn)});
        return id;
    }
    void Remove(std::uint64_t id) {
        for (auto& e : entries_)
            if (e.id == id) {
                e.fn = nullptr;
                holes_ = true;
            }
        Sweep();
    }
    void Clear() {
        for (auto& e : entries_) e.fn = nullptr;
        holes_ = !entries_.empty();
        Sweep();
    }
    template <class... A>
    void Emit(A&... args) {
        ++walking_;
        struct Guard {
            ObserverList* list;
            ~Guard() {
                --list->walking_;
                list->Sweep();
            }
        } guard{this};
        const std::size_t count = entries_.size();
        for (std::size_t i = 0; i < count; ++i)
            if (entries_[i].fn) entries_[i].fn(args...);
    }
    std::size_t count() const {
        std::size_t n = 0;
        for (const auto& e : entries_) n += e.fn ? 1 : 0;
        return n;
    }

private:
    struct Entry {
        std::uint64_t id;
        Fn fn;
    };
    void Sweep() {
        if (walking_ > 0 || !holes_) return;
        std::erase_if(entries_, [](const Entry& e) { return !e.fn; });
        holes_ = false;
    }
    std::vector<Entry> entries_;
    std::uint64_t nextId_ = 1;
    int walking_ = 0;
    bool holes_ = false;
};

}  // namespace detail

// A subscription: ends when it is dropped, unless it has been handed to an owner first.
// Handing over is a move into a `Disposable` (implicit from a temporary: `AddTo(s.Subscribe(f),
// owner)`, a `CompositeDisposable`, or a `Disposable` member), which then ends it when that
// owner disposes it. `[[nodiscard]]`: a subscription thrown away would end at once.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    explicit Subscription(Disposable handle) : handle_(std::move(handle)) {}
    Subscription(Subscription&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            handle_.Dispose();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { handle_.Dispose(); }

    void Dispose() { handle_.Dispose(); }
    bool IsDisposed() const { return handle_.IsDisposed(); }
    // Hands the subscription over: the returned handle ends it, dropping it does not.
    operator Disposable() && { return std::exchange(handle_, {}); }

private:
    Disposable handle_;
};

namespace detail {
// The subscribing side of a subject. Owners keep the subject itself private and hand this out,
// so that only they can publish.
template <class Fn>
class ObservableBase {
public:
    // Calls fn at every emission until the subscription ends.
    Subscription Subscribe(Fn fn) const {
        const std::uint64_t id = list_->Add(std::move(fn));
        std::weak_ptr<ObserverList<Fn>> weak = list_;
        return Subscription(Disposable([weak, id] {
            if (auto list = weak.lock()) list->Remove(id);
        }));
    }
    std::size_t observerCount() const { return list_->count(); }

protected:
    template <class... A>
    void EmitAll(A&... args) {
        auto keep = list_;  // an observer may destroy the subject mid-walk
        keep->Emit(args...);
    }
    void ClearAll() { list_->Clear(); }

private:
    std::shared_ptr<ObserverList<Fn>> list_ = std::make_shared<ObserverList<Fn>>();
};
}  // namespace detail

namespace detail {
template <class T>
struct ObserverOf {
    using type = std::function<void(const T&)>;
};
template <>
struct ObserverOf<void> {
    using type = std::function<void()>;
};
}  // namespace detail

// What a subject hands out to subscribers: `Subscribe` and `observerCount`, no publishing.
template <class T>
using Observable = detail::ObservableBase<typename detail::ObserverOf<T>::type>;

// A stream of values: OnNext calls every current observer in subscription order. An exception
// from an observer propagates to the caller of OnNext and ends that emission. Publishing needs
// the subject itself: its owner keeps it private and hands out `const Observable<T>&`.
template <class T>
class Subject : public Observable<T> {
public:
    void OnNext(const T& value) { this->EmitAll(value); }
    // Removes every observer; the subject stays usable.
    void Dispose() { this->ClearAll(); }
};

template <>
class Subject<void> : public Observable<void> {
public:
    void OnNext() { this->EmitAll(); }
    void Dispose() { this->ClearAll(); }
};

// A value with change notification: a new observer is called with the current value at once,
// later only when the value changes.
template <class T>
class ReactiveProperty {
public:
    ReactiveProperty() = default;
    explicit ReactiveProperty(T initial) : value_(std::move(initial)) {}

    const T& Value() const { return value_; }
    void SetValue(T value) {
        if (value == value_) return;
        value_ = std::move(value);
        changed_.OnNext(value_);
    }
    Subscription Subscribe(std::function<void(const T&)> fn) const {
        fn(value_);
        return changed_.Subscribe(std::move(fn));
    }
    // Only the changes, without the current value.
    const Observable<T>& Changes() const { return changed_; }

private:
    T value_{};
    Subject<T> changed_;
};

}  // namespace engine
