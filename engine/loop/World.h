#pragma once

#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/ProcessState.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/rx/Subject.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"

namespace engine {

class Component;
class GameObject;

// One running game: the scene, the clock, the routines, the facilities' hooks and the typed
// slots of process-wide state. Creating a World makes it current; destroying it restores the
// previous one. Tests create a fresh World each.
//
// Frame order of Step(dt):
//   1. Input hooks (window events, pointer routing).
//   2. Start of components enabled since the last frame.
//   3. Fixed steps for the accumulated scaled time (0.02 s each, at most kMaxFixedSteps per
//      frame, a frame counting at most TimeState::maximumDeltaTime): FixedUpdate, then the
//      FixedStep hooks (physics: integrate, find contacts, deliver contact events).
//   4. Start of components added during the fixed steps; Update.
//   5. Routines waiting for the next frame, for seconds or for a condition.
//   6. Tween hooks.  7. LateUpdate.
//   8. Deferred destruction (see GameObject.h) of what steps 1 to 7 destroyed, so nothing
//      destroyed this frame is drawn.
//   9. Render hooks.  10. Routines waiting for the end of the frame, then the EndOfFrame hooks.
//  11. Deferred destruction of what steps 9 and 10 destroyed, then a pending scene load.
// An exception thrown by a component's hook, a routine or a hook is logged with the component's
// type and object path, and the frame goes on.
class World {
public:
    enum class Phase : std::uint8_t { Input, FixedStep, Tween, Render, EndOfFrame, Count };
    static constexpr int kMaxFixedSteps = 8;

    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static World* CurrentOrNull();

    Scene& scene() { return scene_; }
    ProcessState& state() { return state_; }
    TimeState& time() { return time_; }
    RoutineScheduler& routines() { return routines_; }

    // Runs one frame of `dt` real seconds.
    void Step(float dt);
    // Steps `frames` frames of `dt` each.
    void Run(int frames, float dt);

    using HookId = std::uint64_t;
    // Facilities (physics, tweens, renderer, input) join the frame through hooks; they run in
    // the order added within a phase.
    HookId AddHook(Phase phase, std::function<void()> fn);
    void RemoveHook(HookId id);

    // The app went to the background (true) or came back; focus lost or regained. Delivered to
    // every component of active objects.
    void SetApplicationPause(bool paused);
    void SetApplicationFocus(bool focused);
    bool applicationPaused() const { return paused_; }
    // Asks the app to end after this frame. The first call delivers OnApplicationQuit to every
    // enabled component of active objects; `quitting()` stays true from then on.
    bool quitting() const { return quitting_; }
    void Quit();

    // Replaces the scene at the end of the frame: every root object not marked with
    // DontDestroyOnLoad is destroyed, then the builder registered for `name` runs (if any) and
    // sceneLoaded fires with the name.
    void LoadScene(std::string name);
    void RegisterScene(std::string name, std::function<void()> builder);
    const Observable<std::string>& sceneLoaded() const { return sceneLoaded_; }

    // Calls fn, catching and logging what it throws as a failure of `what` (a component, a
    // hook). Returns false when it threw.
    template <class Fn>
    static bool SafeCall(const Component* what, std::string_view hook, Fn&& fn) {
        try {
            fn();
            return true;
        } catch (...) {
            LogFailure(what, hook, std::current_exception());
            return false;
        }
    }
    static void LogFailure(const Component* what, std::string_view hook, std::exception_ptr e);

    // Number of objects awaiting deferred destruction (tests).
    std::size_t pendingDestroyCount() const { return pendingDestroy_.size(); }

private:
    friend class GameObject;
    friend class Component;
    friend void Destroy(GameObject*);
    friend void Destroy(Component*);
    friend void DestroyImmediate(GameObject*);
    friend void DestroyImmediate(Component*);
    friend void DontDestroyOnLoad(GameObject*);
    void DestroyLater(GameObject* object, Component* component);
    void KeepOnLoad(GameObject& root);

    // Called by GameObject when a component becomes enabled in an active hierarchy / leaves it.
    void OnComponentEnabled(Component& c);
    void OnComponentRemoved(Component& c);
    void RunStarts();
    void Tick(std::vector<Component*>& list, std::uint8_t tick, std::string_view hook);
    void RunHooks(Phase phase);
    void RunPendingDestroys();
    void CompactLists();
    void DoLoadScene();
    // Calls fn(Component&) for every enabled component on an active object.
    template <class Fn>
    void ForEachEnabledComponent(Fn&& fn);

    void DestroyObjectNow(GameObject& object);
    void DestroyComponentNow(Component& component);

    ProcessState state_;
    ProcessState* previousState_ = nullptr;
    World* previousWorld_ = nullptr;
    TimeState time_;
    double accumulator_ = 0.0;
    RoutineScheduler routines_{time_};
    Scene scene_;

    std::vector<Component*> pendingStart_, fixed_, update_, late_;
    bool listsDirty_ = false;

    struct Hook {
        HookId id;
        std::function<void()> fn;
    };
    std::deque<Hook> hooks_[static_cast<int>(Phase::Count)];
    HookId nextHook_ = 1;

    struct PendingDestroy {
        std::weak_ptr<const void> token;
        GameObject* object;
        Component* component;
    };
    std::vector<PendingDestroy> pendingDestroy_;

    std::vector<std::pair<std::string, std::function<void()>>> sceneBuilders_;
    std::string pendingScene_;
    bool sceneLoadPending_ = false;
    Subject<std::string> sceneLoaded_;
    bool paused_ = false;
    bool quitting_ = false;
    bool tearingDown_ = false;
};

}  // namespace engine
