#pragma once

#include <memory>
#include <type_traits>

#include "core/model-view/IModel.h"
#include "engine/rx/Disposable.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace Tavel::Core {

namespace detail {
// How to dispose the kinds of things the framework ties to owners.
inline void DisposeOf(const engine::Disposable& d) { d.Dispose(); }
inline void DisposeOf(engine::IDisposable& d) { d.Dispose(); }
template <class T>
void DisposeOf(const std::shared_ptr<T>& p) {
    if (p) p->Dispose();
}
}  // namespace detail

class CoreExtentions {
public:
    // Ties `disposable` to `entity`: it is disposed when the entity's OnDispose fires (in
    // subscription order among its other subscribers). Returns `disposable` unchanged, so that
    // creation, tie and keep read as one expression. Scene components (views) are held through a
    // Ref and skipped once destroyed.
    template <class D>
    static D AddToDisposableEntity(D disposable, IModel& entity) {
        if constexpr (std::is_pointer_v<D>) {
            using T = std::remove_pointer_t<D>;
            if constexpr (std::is_base_of_v<engine::Component, T>) {
                engine::Ref<T> ref(disposable);
                entity.OnDispose().Subscribe([ref] {
                    if (ref) ref->Dispose();
                });
            } else {
                entity.OnDispose().Subscribe([disposable] { disposable->Dispose(); });
            }
        } else {
            entity.OnDispose().Subscribe([disposable]() mutable { detail::DisposeOf(disposable); });
        }
        return disposable;
    }
};

}  // namespace Tavel::Core
