#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"

namespace engine {

class GameObject;
class Transform;
class World;
class Collider;
struct Collision;
class Routine;
struct RoutineHandle;

// A behaviour attached to a GameObject. The engine calls the hooks below; override those you
// need. Lifecycle, as the World runs it:
//   Awake, OnEnable  when added to an object that is active in the hierarchy (or when the
//                    object first becomes active), one component after another;
//   Start            once, before the component's first FixedUpdate or Update;
//   FixedUpdate      at each fixed step (0.02 s of game time), before physics;
//   Update           once per frame;  LateUpdate  once per frame after routines and tweens;
//   OnDisable        when disabled, when its object leaves the active hierarchy, and before
//                    OnDestroy; routines of the component stop when its object leaves the
//                    active hierarchy or is destroyed (not when only the component is disabled);
//   OnDestroy        when destroyed (see World for the order across a tree).
// Only components that override FixedUpdate, Update or LateUpdate are ticked: the base
// versions take the component off their list the first time they run.
// An exception thrown from any hook is caught by the engine, logged with the component's type
// and object path, and the frame goes on.
class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;

    bool enabled() const { return enabled_; }
    // Calls OnEnable / OnDisable when the component is on an active object.
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;

    // Starts a routine owned by this component; it runs to its first wait now.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(const RoutineHandle& handle);
    void StopAllCoroutines();

    // The demangled type name, as logs show it.
    std::string TypeName() const;

    // Hooks. Public so that engine facilities (physics, UI) can deliver events; game code
    // does not call them.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate();
    virtual void Update();
    virtual void LateUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    // Once, when the app is asked to quit (World::Quit).
    virtual void OnApplicationQuit() {}

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class World;

    enum Tick : std::uint8_t { kFixed = 1, kUpdate = 2, kLate = 4 };
    GameObject* owner_ = nullptr;
    World* world_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;    // OnEnable ran and OnDisable has not yet
    std::uint8_t unusedTicks_ = 0;  // ticks whose base (empty) version ran
    std::int32_t fixedSlot_ = -1, updateSlot_ = -1, lateSlot_ = -1, startSlot_ = -1;
};

}  // namespace engine

#include "engine/scene/GameObject.h"

namespace engine {
template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return owner_->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return owner_->GetComponentInParent<T>(includeInactive);
}
}  // namespace engine
