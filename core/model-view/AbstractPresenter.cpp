/*
 * Links a model and its views so that disposing one reaches the others. Construction subscribes
 * one shared callback to the model and to each AbstractView found; the callback runs Dispose,
 * which ends the model first and then walks the views.
 */
#include "core/model-view/AbstractPresenter.h"

#include "core/model-view/AbstractView.h"
#include "core/model-view/Communicable.h"
#include "engine/scene/GameObject.h"

namespace Tavel::Core {

AbstractPresenter::AbstractPresenter(std::shared_ptr<AbstractModel> model, engine::Component* view,
                                     engine::Component* view2, engine::Component* view3,
                                     engine::Component* view4, engine::Component* view5) {
    std::vector<engine::Ref<engine::Component>> list;
    list.emplace_back(view);
    for (engine::Component* extra : {view2, view3, view4, view5})
        if (extra && extra->IsAlive()) list.emplace_back(extra);
    HiddenConstructor(std::move(model), std::move(list));
}

AbstractPresenter::AbstractPresenter(std::shared_ptr<AbstractModel> model,
                                     std::vector<engine::Ref<engine::Component>> views) {
    HiddenConstructor(std::move(model), std::move(views));
}

// Callbacks may outlive the presenter; they hold a weak pointer to this cell and do nothing once
// it is empty.
AbstractPresenter::~AbstractPresenter() { *self_ = nullptr; }

void AbstractPresenter::HiddenConstructor(std::shared_ptr<AbstractModel> m,
                                          std::vector<engine::Ref<engine::Component>> v) {
    self_ = std::make_shared<AbstractPresenter*>(this);
    model = std::move(m);
    views = std::move(v);
    std::weak_ptr<AbstractPresenter*> weak = self_;
    auto disposeMe = [weak] {
        if (auto p = weak.lock(); p && *p) (*p)->Dispose();
    };
    for (const auto& entry : views) {
        if (!entry) continue;
        // An entry may be any component; the AbstractView is looked up on its object, and entries
        // without one get no subscription.
        auto* view = entry->gameObject().GetComponent<AbstractView>();
        if (!view) continue;
        if (auto* communicableView = dynamic_cast<CommunicableAbstractView*>(view))
            if (auto communicableModel = std::dynamic_pointer_cast<CommunicableAbstractModel>(model))
                communicableView->SetCommunicable(communicableModel);
        // Each pass overwrites the handle, so it ends up as the last view's subject. Disposing it
        // clears all of that view's subscribers, while earlier views keep theirs.
        viewSubscription = view->OnDispose().Subscribe(disposeMe);
    }
    // The model must not be null: it is dereferenced here and in Dispose without a check.
    modelSubscription = model->OnDispose().Subscribe(disposeMe);
}

void AbstractPresenter::Dispose() {
    // Everything the walk needs is copied first: a nested Dispose may run inside any call here.
    std::shared_ptr<AbstractModel> m = model;
    // If the model is still live, this fires its OnDispose and re-enters this method. The inner
    // call finds the model disposed and ends the views; the outer one then repeats the walk
    // without effect on views already disposed.
    m->Dispose();
    viewSubscription.Dispose();
    modelSubscription.Dispose();
    const std::vector<engine::Ref<engine::Component>> entries = views;
    for (const auto& entry : entries) {
        if (!entry) continue;
        if (auto* view = entry->gameObject().GetComponent<AbstractView>())
            view->Dispose();
        else
            engine::Destroy(&entry->gameObject());
    }
}

}  // namespace Tavel::Core
