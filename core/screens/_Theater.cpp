/*
 * Finds or builds the shared root object on demand. The loaders and AddToTheater go through
 * SetUpTheather, which reuses a live root, while Pause and ClearAll only look one up and never
 * make it. The reference sits in the process state, so the static methods share it without an
 * instance.
 */
#include "core/screens/_Theater.h"

#include <exception>

#include "core/helper/Pausable.h"
#include "engine/assets/Prefab.h"
#include "engine/platform/Log.h"
#include "engine/platform/ProcessState.h"

namespace Tavel::Core {

_Theater::State& _Theater::state() {
    return engine::ProcessState::Current().Get<State>();
}

engine::GameObject* _Theater::theater() {
    engine::GameObject* t = state().theater.get();
    // Destruction is deferred, so a root already marked for it counts as gone; otherwise new
    // objects could be placed under it and die with it.
    return t && !t->IsDestroyPending() ? t : nullptr;
}

engine::GameObject& _Theater::SetUpTheather() {
    if (engine::GameObject* t = theater()) return *t;
    engine::GameObject* t = engine::GameObject::Create("Theater");
    t->AddComponent<::Pausable>();
    state().theater = engine::Ref<engine::GameObject>(t);
    return *t;
}

engine::GameObject* _Theater::InstantiateUnder(std::string_view path, const std::string& missing) {
    // Set up before the template is looked up, so a failed load still leaves a theater behind.
    engine::GameObject& t = SetUpTheather();
    const auto prefab = engine::Assets::Load<engine::Prefab>(path);
    if (!prefab) throw std::runtime_error(missing);
    return engine::Instantiate(*prefab, &t);
}

engine::GameObject* _Theater::LoadGameObject(std::string_view path) {
    engine::GameObject& t = SetUpTheather();
    const auto prefab = engine::Assets::Load<engine::Prefab>(path);
    if (!prefab) throw std::runtime_error(std::string(path) + " Not found");
    engine::GameObject* copy = engine::Instantiate(*prefab);
    // Instantiated without a parent first, so the template's own placement is the world placement
    // that `true` keeps.
    copy->SetParent(&t, true);
    return copy;
}

void _Theater::AddToTheater(engine::GameObject& go) {
    go.SetParent(&SetUpTheather(), true);
}

void _Theater::ClearAll() {
    try {
        if (engine::GameObject* t = theater()) engine::Destroy(t);
    } catch (const std::exception& e) {
        engine::Log::Error(e.what());
    }
    // Outside the try block, so the reference is dropped even when Destroy throws a
    // std::exception.
    state().theater.reset();
}

void _Theater::Pause(bool pausing) {
    engine::GameObject* t = theater();
    if (!t) return;
    if (auto* p = t->GetComponent<::Pausable>()) p->pausing = pausing;
}

void _Theater::ClearCache() {
    // Templates stay cached: copies in the scene refer to the template they came from, so
    // only the engine may decide what is unused. Nothing here is collected by hand.
    engine::Log::Info("clear cache");
}

}  // namespace Tavel::Core
