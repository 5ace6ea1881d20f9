#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace engine {

template <class Signature>
class FunctionRef;

// A non-owning reference to something callable, for callbacks that are used only during the
// call that receives them (tree walks): unlike std::function it never allocates, whatever the
// callable captures. The callable must outlive the FunctionRef.
template <class R, class... Args>
class FunctionRef<R(Args...)> {
public:
    // Implicit, as std::function's is, so that a lambda can be passed where one is taken.
    template <class F,
              class = std::enable_if_t<!std::is_same_v<std::remove_cvref_t<F>, FunctionRef> &&
                                       std::is_invocable_r_v<R, F&, Args...>>>
    FunctionRef(F&& f) noexcept
        : object_(const_cast<void*>(static_cast<const void*>(std::addressof(f)))),
          call_([](void* o, Args... args) -> R {
              return (*static_cast<std::remove_reference_t<F>*>(o))(std::forward<Args>(args)...);
          }) {}

    R operator()(Args... args) const { return call_(object_, std::forward<Args>(args)...); }

private:
    void* object_;
    R (*call_)(void*, Args...);
};

}  // namespace engine
