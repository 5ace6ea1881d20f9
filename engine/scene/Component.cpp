/*
 * Connects a component to its GameObject and World: enabling goes through the owner's activation
 * code, while coroutines and removal go to the World. Both pointers stay null until the component
 * is attached, which is what the null checks are for.
 */
#include "engine/scene/Component.h"

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/loop/World.h"
#include "engine/platform/Log.h"
#include "engine/platform/TypeName.h"

namespace engine {

Component::~Component() {
    if (world_) world_->OnComponentRemoved(*this);
}

Transform& Component::transform() const { return owner_->transform(); }

bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_ && owner_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Before Awake only the flag is stored; ActivateComponent reads it later, so a component
    // disabled early gets Awake but not OnEnable.
    if (!owner_ || !awoken_) return;
    if (enabled)
        owner_->ActivateComponent(*this);
    else if (enabledCalled_) {
        // Cleared before the hook, so a nested disable inside OnDisable cannot run it again.
        enabledCalled_ = false;
        World::SafeCall(this, "OnDisable", [&] { OnDisable(); });
    }
}

// An override that calls this base version also sets the bit, marking its tick as unused.
void Component::FixedUpdate() { unusedTicks_ |= kFixed; }
void Component::Update() { unusedTicks_ |= kUpdate; }
void Component::LateUpdate() { unusedTicks_ |= kLate; }

RoutineHandle Component::StartCoroutine(Routine routine) {
    // Only the object's activity counts: a disabled component can still start a routine.
    if (!owner_ || !owner_->activeInHierarchy()) {
        Log::Warning("Routine", "Coroutine couldn't be started because the game object '" +
                                    (owner_ ? owner_->Path() : std::string("?")) +
                                    "' is inactive");
        return {};
    }
    return world_->routines().Start(std::move(routine), this);
}

void Component::StopCoroutine(const RoutineHandle& handle) {
    if (world_) world_->routines().Stop(handle);
}

void Component::StopAllCoroutines() {
    if (world_) world_->routines().StopAll(this);
}

std::string Component::TypeName() const { return engine::TypeName(typeid(*this)); }

}  // namespace engine
