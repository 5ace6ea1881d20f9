#pragma once

#include <memory>

#include "core/model-view/AbstractModel.h"
#include "core/model-view/AbstractView.h"

namespace Tavel::Core {

// Something a view can talk to through its presenter-linked partner.
class ICommunicable {
public:
    virtual ~ICommunicable() = default;
    virtual void Communicate(ICommunicable& communicatable) = 0;
};

// The partner of a view before a model is linked: talking to it only logs.
class EmptyCommunicable final : public ICommunicable {
public:
    void Communicate(ICommunicable& communicatable) override;
};

// A model that views can talk to; does nothing unless a subclass overrides Communicate.
class CommunicableAbstractModel : public AbstractModel, public ICommunicable {
public:
    void Communicate(ICommunicable& communicatable) override;
};

// A view that talks through `communicable`: an EmptyCommunicable until a presenter links the
// model or SetCommunicable replaces it.
class CommunicableAbstractView : public AbstractView {
public:
    void SetCommunicable(std::shared_ptr<ICommunicable> communicable);
    std::shared_ptr<ICommunicable> GetCommunicable() const { return communicable; }

protected:
    void MakeCommunication(CommunicableAbstractView& receiver);
    std::shared_ptr<ICommunicable> communicable = std::make_shared<EmptyCommunicable>();
};

}  // namespace Tavel::Core
