/*
 * Runs a world of scene objects frame by frame and tears it down. Step fixes the order in which
 * hooks, starts, fixed steps, updates, routines, destroys and scene loads happen. Components enter
 * the tick lists when enabled and leave by having their entry blanked, so a callback can change
 * the lists while they are being walked; the gaps are closed at the end of the frame. Destroys and
 * scene loads asked for during a frame are queued and carried out at set points in Step.
 */
#include "engine/loop/World.h"

#include <algorithm>
#include <stdexcept>

#include "engine/platform/FatalFault.h"
#include "engine/platform/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {
World* gCurrent = nullptr;
}

// Worlds nest: each remembers the one that was current and its destructor makes that one current
// again, so the earlier world must outlive this one.
World::World() : previousWorld_(gCurrent) {
    previousState_ = &ProcessState::Current();
    gCurrent = this;
    ProcessState::SetCurrent(&state_);
    // Room for a frame's destroys (a sound's source when it ends, an effect), so that the
    // first one in play allocates nothing; the list keeps what it grows to.
    pendingDestroy_.reserve(32);
}

World::~World() {
    // While this is set, removed components do not stop their routines one by one, as the routines
    // are cleared as a whole.
    tearingDown_ = true;
    gCurrent = this;
    ProcessState::SetCurrent(&state_);
    routines_.Clear();
    // Scene objects end with their OnDisable / OnDestroy, as at a scene change, while the
    // world's state still exists.
    while (!scene_.roots_.empty()) DestroyObjectNow(*scene_.roots_.back());
    // Clears again, for routines that the OnDisable and OnDestroy calls above may have started.
    routines_.Clear();
    state_.Clear();
    gCurrent = previousWorld_;
    ProcessState::SetCurrent(previousWorld_ ? &previousWorld_->state_ : nullptr);
}

World& World::Current() {
    if (!gCurrent) throw std::logic_error("no World is current: create one first");
    return *gCurrent;
}

World* World::CurrentOrNull() { return gCurrent; }

// Rethrows the stored exception to get at its message. A component that is no longer alive is not
// asked for its name, and the log then says "engine", as it does for frame hooks, which pass null.
void World::LogFailure(const Component* what, std::string_view hook, std::exception_ptr e) {
    std::string message;
    try {
        std::rethrow_exception(e);
    } catch (const ResourceError& ex) {
        // A file the game needs failed it: the run cannot go on as it was meant to.
        message = ex.what();
        FatalFault::Raise(message);
    } catch (const std::exception& ex) {
        message = ex.what();
    } catch (...) {
        message = "unknown exception";
    }
    std::string who = "engine";
    if (what && what->IsAlive()) who = what->TypeName() + " on '" + what->gameObject().Path() + "'";
    Log::Error("World", who + " threw in " + std::string(hook) + ": " + message);
}

// Ids come from one counter for all phases, so RemoveHook needs only the id and searches each
// list.
World::HookId World::AddHook(Phase phase, std::function<void()> fn) {
    const HookId id = nextHook_++;
    hooks_[static_cast<int>(phase)].push_back({id, std::move(fn)});
    return id;
}

void World::RemoveHook(HookId id) {
    for (auto& list : hooks_)
        for (auto& h : list)
            if (h.id == id) h.fn = nullptr;  // swept after the phase runs
}

void World::RunHooks(Phase phase) {
    auto& list = hooks_[static_cast<int>(phase)];
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].fn) SafeCall(nullptr, "a frame hook", [&] { list[i].fn(); });
    // A hook removed from another phase is skipped there, and its entry goes when that phase next
    // runs.
    std::erase_if(list, [](const Hook& h) { return !h.fn; });
}

// A slot is the component's index in a list, or -1 when it is not in it. Checking it keeps a
// component from being listed twice, and ticks marked in unusedTicks_ are not listed at all.
void World::OnComponentEnabled(Component& c) {
    if (!c.started_ && c.startSlot_ < 0) {
        c.startSlot_ = static_cast<std::int32_t>(pendingStart_.size());
        pendingStart_.push_back(&c);
    }
    auto enlist = [&](std::vector<Component*>& list, std::int32_t& slot, std::uint8_t tick) {
        if (slot >= 0 || (c.unusedTicks_ & tick)) return;
        slot = static_cast<std::int32_t>(list.size());
        list.push_back(&c);
    };
    enlist(fixed_, c.fixedSlot_, Component::kFixed);
    enlist(update_, c.updateSlot_, Component::kUpdate);
    enlist(late_, c.lateSlot_, Component::kLate);
}

// Blanks the entries instead of erasing them, because erasing would shift the other components'
// slots and the index of a loop now running. The entry is compared with the component first, so a
// stale slot cannot blank another one's place.
void World::OnComponentRemoved(Component& c) {
    auto drop = [&](std::vector<Component*>& list, std::int32_t& slot) {
        if (slot >= 0 && static_cast<std::size_t>(slot) < list.size() && list[slot] == &c) {
            list[slot] = nullptr;
            listsDirty_ = true;
        }
        slot = -1;
    };
    drop(pendingStart_, c.startSlot_);
    drop(fixed_, c.fixedSlot_);
    drop(update_, c.updateSlot_);
    drop(late_, c.lateSlot_);
    if (!tearingDown_) routines_.StopAll(&c);
}

void World::RunStarts() {
    // Components enabled by a Start are started in the same pass.
    for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i];
        if (!c) continue;
        // Entry and slot are cleared before the call, so nothing points into the queue once it is
        // emptied below.
        pendingStart_[i] = nullptr;
        c->startSlot_ = -1;
        if (!c->enabledCalled_ || c->started_) continue;  // enabled again later: queued then
        // Set before Start runs: a Start that throws is not tried again, and enabling the
        // component from within Start does not queue it a second time.
        c->started_ = true;
        SafeCall(c, "Start", [&] { c->Start(); });
    }
    pendingStart_.clear();
}

void World::Tick(std::vector<Component*>& list, std::uint8_t tick, std::string_view hook) {
    const std::size_t count = list.size();  // components enlisted now tick from the next pass
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = list[i];
        if (!c || !c->enabledCalled_ || !c->started_) continue;
        SafeCall(c, hook, [&] {
            switch (tick) {
                case Component::kFixed: c->FixedUpdate(); break;
                case Component::kUpdate: c->Update(); break;
                default: c->LateUpdate(); break;
            }
        });
        // The first test comes first for a reason: if the call removed or destroyed the component,
        // its entry is now null and c must not be read. Otherwise a tick marked as unused during
        // the call takes the component off this list for good.
        if (list[i] == c && (c->unusedTicks_ & tick)) {
            list[i] = nullptr;
            (tick == Component::kFixed    ? c->fixedSlot_
             : tick == Component::kUpdate ? c->updateSlot_
                                          : c->lateSlot_) = -1;
            listsDirty_ = true;
        }
    }
}

// Closes the gaps and renumbers the slots to match. It must not run during a Tick, whose index
// would then skip components; Step calls it last. pendingStart_ is left out because RunStarts
// empties it.
void World::CompactLists() {
    if (!listsDirty_) return;
    listsDirty_ = false;
    auto compact = [](std::vector<Component*>& list, std::int32_t Component::*slot) {
        std::erase(list, nullptr);
        for (std::size_t i = 0; i < list.size(); ++i)
            list[i]->*slot = static_cast<std::int32_t>(i);
    };
    compact(fixed_, &Component::fixedSlot_);
    compact(update_, &Component::updateSlot_);
    compact(late_, &Component::lateSlot_);
}

void World::Step(float dt) {
    gCurrent = this;
    ProcessState::SetCurrent(&state_);
    dt = std::max(dt, 0.0f);
    TimeState& t = time_;
    ++t.frameCount;
    t.unscaledDeltaTime = dt;
    t.unscaledTime += dt;
    t.realtimeSinceStartup += dt;
    // Only the scaled clock is capped: with a maximum of 0.1 and a timeScale of 0.5, a 2 s frame
    // advances time by 0.05 but unscaledTime by 2.
    t.deltaTime = std::min(dt, t.maximumDeltaTime) * t.timeScale;
    t.time += t.deltaTime;

    RunHooks(Phase::Input);
    RunStarts();

    accumulator_ += t.deltaTime;
    int steps = 0;
    const double fixed = t.fixedDeltaTime;
    // The small margin keeps rounding from delaying a step: with a fixed step of 0.02, an
    // accumulator of 0.01999999 still runs one. That leaves it slightly below zero, which the max
    // after the loop evens out.
    while (accumulator_ + 1e-7 >= fixed && steps < kMaxFixedSteps) {
        accumulator_ -= fixed;
        t.fixedTime += fixed;
        t.inFixedStep = true;
        Tick(fixed_, Component::kFixed, "FixedUpdate");
        RunHooks(Phase::FixedStep);
        t.inFixedStep = false;
        ++steps;
        // Components enabled during this step start before the next one, so they can take part in
        // it.
        RunStarts();
    }
    if (accumulator_ >= fixed) accumulator_ = 0.0;  // too far behind: drop the rest
    accumulator_ = std::max(accumulator_, 0.0);

    RunStarts();
    Tick(update_, Component::kUpdate, "Update");
    routines_.RunFrame();
    RunHooks(Phase::Tween);
    Tick(late_, Component::kLate, "LateUpdate");
    // What the frame's updates destroyed goes before rendering, so a screen closed in this
    // frame is never drawn over the one that replaced it.
    RunPendingDestroys();
    RunHooks(Phase::Render);
    routines_.RunEndOfFrame();
    RunHooks(Phase::EndOfFrame);
    RunPendingDestroys();
    // Loads last, when no tick list or hook list is being walked, since it destroys most of what
    // those lists may refer to.
    if (sceneLoadPending_) DoLoadScene();
    routines_.Compact();
    CompactLists();
}

void World::Run(int frames, float dt) {
    for (int i = 0; i < frames; ++i) Step(dt);
}

void World::RunPendingDestroys() {
    for (std::size_t i = 0; i < pendingDestroy_.size(); ++i) {
        // Copied, because an OnDestroy may queue further destroys and so move the vector's
        // storage. Those are handled in this same loop, which reads the size anew on each pass.
        const PendingDestroy p = pendingDestroy_[i];
        // The target has already gone, for example as the child of an object destroyed earlier in
        // the queue.
        if (p.token.expired()) continue;
        if (p.object)
            DestroyObjectNow(*p.object);
        else
            DestroyComponentNow(*p.component);
    }
    pendingDestroy_.clear();
}

void World::DestroyLater(GameObject* object, Component* component) {
    Object* target = object ? static_cast<Object*>(object) : component;
    // A second request for the same target is ignored, so it is queued once.
    if (target->destroyPending_) return;
    target->destroyPending_ = true;
    pendingDestroy_.push_back({target->LifeToken(), object, component});
}

void World::KeepOnLoad(GameObject& root) { root.dontDestroyOnLoad_ = true; }

// Takes the whole tree through each stage before the next: mark, deactivate, OnDestroy, end the
// life tokens, free. Objects in the tree thus still exist while any OnDestroy runs. Marking comes
// first, so a callback that destroys part of the same tree returns at once.
void World::DestroyObjectNow(GameObject& object) {
    if (object.destroying_) return;
    object.ForEachInTree([](GameObject& o) {
        o.destroying_ = true;
        o.destroyPending_ = true;
    });
    Ref<GameObject> self(object);
    if (object.activeInHierarchy_) {
        object.ForEachInTree([](GameObject& o) {
            for (std::size_t i = 0; i < o.components_.size(); ++i)
                o.DeactivateComponent(*o.components_[i]);
        });
    }
    object.ForEachInTree([](GameObject& o) {
        for (std::size_t i = 0; i < o.components_.size(); ++i) {
            Component& c = *o.components_[i];
            c.destroyPending_ = true;
            // A component that never awoke gets no OnDestroy.
            if (c.awoken_) SafeCall(&c, "OnDestroy", [&] { c.OnDestroy(); });
        }
    });
    if (!self) return;
    // The tokens end before the memory is freed, so references already read as empty while the
    // destructors run.
    object.ForEachInTree([](GameObject& o) {
        for (auto& c : o.components_) c->KillToken();
        o.KillToken();
    });
    std::unique_ptr<GameObject> owned = object.DetachFromParent();
    owned.reset();
}

void World::DestroyComponentNow(Component& component) {
    GameObject& owner = *component.owner_;
    component.destroyPending_ = true;
    owner.DeactivateComponent(component);
    if (component.awoken_) SafeCall(&component, "OnDestroy", [&] { component.OnDestroy(); });
    if (!component.IsAlive()) return;
    component.KillToken();
    // Looked up only now, since the callbacks above may have added or removed components and
    // changed the positions.
    auto it = std::find_if(owner.components_.begin(), owner.components_.end(),
                           [&](const auto& p) { return p.get() == &component; });
    if (it == owner.components_.end()) return;
    std::unique_ptr<Component> owned = std::move(*it);
    owner.components_.erase(it);
    owned.reset();
}

// Walks by index and reads the sizes anew, because fn runs game code that may add roots or
// components on the way.
template <class Fn>
void World::ForEachEnabledComponent(Fn&& fn) {
    for (std::size_t r = 0; r < scene_.roots_.size(); ++r)
        scene_.roots_[r]->ForEachInTree(
            [&](GameObject& o) {
                for (std::size_t i = 0; i < o.components_.size(); ++i) {
                    Component& c = *o.components_[i];
                    if (c.enabledCalled_) fn(c);
                }
            },
            false);
}

void World::SetApplicationPause(bool paused) {
    paused_ = paused;
    ForEachEnabledComponent([&](Component& c) {
        SafeCall(&c, "OnApplicationPause", [&] { c.OnApplicationPause(paused); });
    });
}

void World::SetApplicationFocus(bool focused) {
    ForEachEnabledComponent([&](Component& c) {
        SafeCall(&c, "OnApplicationFocus", [&] { c.OnApplicationFocus(focused); });
    });
}

void World::Quit() {
    // The quit callbacks go out once; later calls do nothing.
    if (quitting_) return;
    quitting_ = true;
    ForEachEnabledComponent([&](Component& c) {
        SafeCall(&c, "OnApplicationQuit", [&] { c.OnApplicationQuit(); });
    });
}

// Only records the request, which Step carries out at the end of the frame. A second call before
// then replaces the first name.
void World::LoadScene(std::string name) {
    pendingScene_ = std::move(name);
    sceneLoadPending_ = true;
}

// Registering a known name replaces its builder.
void World::RegisterScene(std::string name, std::function<void()> builder) {
    for (auto& [n, b] : sceneBuilders_)
        if (n == name) {
            b = std::move(builder);
            return;
        }
    sceneBuilders_.emplace_back(std::move(name), std::move(builder));
}

void World::DoLoadScene() {
    // The flag is cleared and the name copied before any callback runs, so a LoadScene called from
    // an OnDestroy, a builder or a subscriber is kept for the next frame's end.
    sceneLoadPending_ = false;
    const std::string name = pendingScene_;
    // Held as references because destroying one root may run code that destroys another; those
    // then read as empty and are skipped.
    std::vector<Ref<GameObject>> doomed;
    for (const auto& root : scene_.roots_)
        if (!root->dontDestroyOnLoad_) doomed.emplace_back(root.get());
    for (auto& r : doomed)
        if (r) DestroyObjectNow(*r);
    RunPendingDestroys();
    scene_.name_ = name;
    // A name without a builder still clears the old scene and is announced; only the kept roots
    // then remain.
    for (auto& [n, builder] : sceneBuilders_)
        if (n == name && builder) builder();
    sceneLoaded_.OnNext(name);
}

}  // namespace engine
