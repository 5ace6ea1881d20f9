#pragma once

#include <concepts>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Object.h"

namespace engine::services {

enum class ProgressionStatus { Start, Complete };
enum class TrackingAuthorization { NotDetermined, Restricted, Denied, Authorized };

// Receives the answer to a tracking-authorization request: exactly one of the four calls.
class ITrackingAuthorizationListener {
public:
    virtual ~ITrackingAuthorizationListener() = default;
    virtual void OnNotDetermined() = 0;
    virtual void OnRestricted() = 0;
    virtual void OnDenied() = 0;
    virtual void OnAuthorized() = 0;
};

struct ProgressionEvent {
    ProgressionStatus status;
    std::string progression;
};

// The analytics SDK stand-in. Every call is appended as one JSON line to
// "<data dir>/analytics.jsonl" (skipped, with a warning, when that cannot be written; never in
// test runs without a data dir) and remembered in memory. Events sent before Initialize are
// kept too, as the SDK queues them. State belongs to the current World, which must exist.
class Analytics {
public:
    static void Initialize();
    static bool IsInitialized();
    // The answer comes on a later frame through one of the listener's callbacks, unless the
    // listener is destroyed first (it is held weakly through its life token).
    template <class L>
    requires std::derived_from<L, Object> && std::derived_from<L, ITrackingAuthorizationListener>
    static void RequestTrackingAuthorization(L& listener) {
        RequestTrackingAuthorization(static_cast<ITrackingAuthorizationListener&>(listener),
                                     listener.LifeToken());
    }
    // For listeners that are not scene objects: `alive` expiring cancels the answer.
    static void RequestTrackingAuthorization(ITrackingAuthorizationListener& listener,
                                             std::weak_ptr<const void> alive);
    static void AddProgressionEvent(ProgressionStatus status, std::string_view progression);

    // What the stand-in answers to tracking requests (the user's choice on a device);
    // NotDetermined unless set.
    static void SetTrackingAnswer(TrackingAuthorization answer);
    // Every call so far, in order: "Initialize", "RequestTrackingAuthorization",
    // "TrackingAuthorization:Denied", "Progression:Start:1", ...
    static const std::vector<std::string>& calls();
    static int Count(std::string_view call);
    static const std::vector<ProgressionEvent>& progressionEvents();

    static std::string_view Name(ProgressionStatus status);
    static std::string_view Name(TrackingAuthorization answer);
};

}  // namespace engine::services
