/*
 * Keeps one current listener in the process state and starts the analytics SDK through it. Awake
 * settles which listener is current, and Start then initialises the SDK directly or, on iOS, asks
 * for authorization first. The four answer callbacks all end in the same Initialize call.
 */
#include "app/startup/AnalyticsListener.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/platform/Platform.h"
#include "engine/platform/ProcessState.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace Project {

namespace {

const engine::ComponentRegistrar<AnalyticsListener> listenerReg("AnalyticsListener");

struct ListenerSlot {
    engine::Ref<AnalyticsListener> instance;
};

ListenerSlot& Slot() {
    return engine::ProcessState::Current().Get<ListenerSlot>();
}

}  // namespace

AnalyticsListener* AnalyticsListener::Instance() {
    return Slot().instance.get();
}

void AnalyticsListener::SetInstance(AnalyticsListener* listener) {
    Slot().instance = listener;
}

void AnalyticsListener::Awake() {
    AnalyticsListener* previous = Instance();
    // A previous listener on this same object is replaced without destroying anything, since
    // destroying its object would take this component along.
    if (previous && previous != this && &previous->gameObject() != &gameObject())
        engine::DestroyImmediate(&previous->gameObject());
    SetInstance(this);
    // Only a root object can outlive a scene change; a listener placed deeper keeps its place.
    if (!gameObject().parent()) engine::DontDestroyOnLoad(&gameObject());
}

void AnalyticsListener::Start() {
    using engine::services::Analytics;
    // On iOS nothing is initialised here: this listener is handed over, and its callback makes the
    // Initialize call when the answer comes.
    if (engine::Platform::Current() == engine::PlatformKind::IOS)
        Analytics::RequestTrackingAuthorization(*this);
    else
        Analytics::Initialize();
}

void AnalyticsListener::OnNotDetermined() {
    engine::services::Analytics::Initialize();
}
void AnalyticsListener::OnRestricted() {
    engine::services::Analytics::Initialize();
}
void AnalyticsListener::OnDenied() {
    engine::services::Analytics::Initialize();
}
void AnalyticsListener::OnAuthorized() {
    engine::services::Analytics::Initialize();
}

}  // namespace Project
