/*
 * Views talk through the partners they hold: the sender's partner is handed the receiver's
 * partner, not the view itself.
 */
#include "core/model-view/Communicable.h"

#include "engine/platform/Log.h"

namespace Tavel::Core {

void EmptyCommunicable::Communicate(ICommunicable&) {
    engine::Log::Info("You are communicating to an empty communicatable");
}

void CommunicableAbstractModel::Communicate(ICommunicable&) {}

void CommunicableAbstractView::SetCommunicable(std::shared_ptr<ICommunicable> c) {
    communicable = std::move(c);
}

void CommunicableAbstractView::MakeCommunication(CommunicableAbstractView& receiver) {
    // Both partners must be non-null, since each is dereferenced without a check.
    communicable->Communicate(*receiver.communicable);
}

}  // namespace Tavel::Core
