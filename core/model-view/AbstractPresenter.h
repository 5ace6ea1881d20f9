#pragma once

#include <memory>
#include <vector>

#include "core/model-view/AbstractModel.h"
#include "core/model-view/SimpleSubject.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace Tavel::Core {

// Binds a model and its views into one lifetime: whichever is disposed first, all end. The
// presenter keeps no flag of its own; its Dispose may run several times, nested, and stays
// correct because models and views ignore repeated disposal. It needs at least one view that
// carries an AbstractView. Destroying the presenter object only drops its subscriptions' reach
// (callbacks then do nothing); it does not dispose anything.
class AbstractPresenter {
public:
    // `view` is required; view2..view5 are appended when given and their objects still exist.
    AbstractPresenter(std::shared_ptr<AbstractModel> model, engine::Component* view,
                      engine::Component* view2 = nullptr, engine::Component* view3 = nullptr,
                      engine::Component* view4 = nullptr, engine::Component* view5 = nullptr);
    AbstractPresenter(std::shared_ptr<AbstractModel> model,
                      std::vector<engine::Ref<engine::Component>> views);
    virtual ~AbstractPresenter();
    AbstractPresenter(const AbstractPresenter&) = delete;
    AbstractPresenter& operator=(const AbstractPresenter&) = delete;

    virtual void Dispose();

protected:
    std::shared_ptr<AbstractModel> model;
    std::vector<engine::Ref<engine::Component>> views;
    SimpleSubject viewSubscription;
    SimpleSubject modelSubscription;

private:
    void HiddenConstructor(std::shared_ptr<AbstractModel> model,
                           std::vector<engine::Ref<engine::Component>> views);
    std::shared_ptr<AbstractPresenter*> self_;  // callbacks reach the presenter through this
};

}  // namespace Tavel::Core
