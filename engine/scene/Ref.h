#pragma once

#include <cassert>
#include <cstddef>
#include <memory>
#include <type_traits>

namespace engine {

// A handle to a scene object (GameObject or Component) that knows when its target has been
// destroyed: `if (ref)` means "still exists". Hold these, never raw pointers, across frames.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target) {
        if (target) token_ = target->LifeToken();
    }
    Ref(T& target) : Ref(&target) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : ptr_(other.ptr_), token_(other.token_) {}

    explicit operator bool() const { return ptr_ != nullptr && !token_.expired(); }
    // The target, or nullptr once it is destroyed.
    T* get() const { return *this ? ptr_ : nullptr; }
    T* operator->() const {
        assert(*this && "Ref used after its target was destroyed");
        return ptr_;
    }
    T& operator*() const {
        assert(*this && "Ref used after its target was destroyed");
        return *ptr_;
    }
    void reset() {
        ptr_ = nullptr;
        token_.reset();
    }

    // Refs compare by target identity, dead or alive.
    template <class U>
    bool operator==(const Ref<U>& other) const {
        return static_cast<const void*>(ptr_) == static_cast<const void*>(other.ptr_);
    }
    bool operator==(const T* other) const { return ptr_ == other; }
    // A dead Ref equals nullptr, as "the object no longer exists" reads in game code.
    bool operator==(std::nullptr_t) const { return !*this; }

private:
    template <class U>
    friend class Ref;
    T* ptr_ = nullptr;
    std::weak_ptr<const void> token_;
};

// Cast between Refs of related types; empty when the target is not a U or is dead.
template <class U, class T>
Ref<U> RefCast(const Ref<T>& ref) {
    return Ref<U>(dynamic_cast<U*>(ref.get()));
}

}  // namespace engine
