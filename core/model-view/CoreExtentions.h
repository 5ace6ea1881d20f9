#pragma once

#include <memory>
#include <type_traits>

#include "core/model-view/IModel.h"
#include "engine/rx/AddTo.h"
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

    // The one way to say "this model or view goes when that scene object goes": disposes
    // `model` when `owner`'s object is destroyed, however that happens (at once when the object
    // no longer exists). A view (a scene component) is held through its life token and skipped
    // once destroyed; a shared model is held weakly; any other model is held until it
    // announces its own disposal. Returns `model`, so that creation and tie read as one.
    template <class M, class Owner>
    static M* DisposeWithObject(M* model, Owner& owner) {
        if (model) TieToObject(*model, owner);
        return model;
    }
    template <class M, class Owner>
    static void DisposeWithObject(const std::shared_ptr<M>& model, Owner& owner) {
        std::weak_ptr<M> weak = model;
        engine::AddTo(engine::Disposable([weak] {
                          if (auto m = weak.lock()) m->Dispose();
                      }),
                      owner);
    }

private:
    template <class Owner>
    static void TieToObject(IModel& model, Owner& owner) {
        if (auto* component = dynamic_cast<engine::Component*>(&model)) {
            const engine::Ref<engine::Component> ref(component);
            engine::AddTo(engine::Disposable([ref] {
                              if (auto* m = dynamic_cast<IModel*>(ref.get())) m->Dispose();
                          }),
                          owner);
            return;
        }
        IModel* entity = &model;
        auto alive = std::make_shared<bool>(true);
        entity->OnDispose().Subscribe([alive] { *alive = false; });
        engine::AddTo(engine::Disposable([entity, alive] {
                          if (*alive) entity->Dispose();
                      }),
                      owner);
    }
};

}  // namespace Tavel::Core
