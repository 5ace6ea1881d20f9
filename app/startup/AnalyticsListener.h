#pragma once

#include "engine/scene/Component.h"
#include "engine/services/Analytics.h"

namespace Project {

// Brings the analytics SDK up. Placed in the start scene; on iOS it first asks the player for
// tracking authorization and initialises the SDK once any answer arrives. The newest listener
// wins: creating one destroys the object of the one registered before it.
class AnalyticsListener final : public engine::Component,
                                public engine::services::ITrackingAuthorizationListener {
public:
    // The registered listener; nullptr before the first one wakes or once it is destroyed.
    static AnalyticsListener* Instance();

    void Awake() override;
    void Start() override;

    // Every answer, the denial included, initialises the SDK; the answer itself is not kept.
    void OnNotDetermined() override;
    void OnRestricted() override;
    void OnDenied() override;
    void OnAuthorized() override;

private:
    static void SetInstance(AnalyticsListener* listener);
};

}  // namespace Project
