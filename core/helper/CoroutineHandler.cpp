/*
 * Keeps one routine-running component per process state, made on first use and replaced once it is
 * gone or going.
 */
#include "core/helper/CoroutineHandler.h"

#include "engine/platform/ProcessState.h"
#include "engine/scene/GameObject.h"

CoroutineHandler* CoroutineHandler::instance() {
    auto& s = engine::ProcessState::Current().Get<State>();
    // A handler marked for destruction can still be referenced, so it and its object are both
    // tested; otherwise a new routine could start on a dying one.
    if (!s.m_Instance || s.m_Instance->IsDestroyPending() ||
        s.m_Instance->gameObject().IsDestroyPending()) {
        engine::GameObject* object = engine::GameObject::Create("CoroutineHandler");
        s.m_Instance = object->AddComponent<CoroutineHandler>();
    }
    return s.m_Instance.get();
}

engine::RoutineHandle CoroutineHandler::StartStaticCoroutine(engine::Routine coroutine) {
    return instance()->StartCoroutine(std::move(coroutine));
}

void CoroutineHandler::OnDisable() {
    auto& s = engine::ProcessState::Current().Get<State>();
    if (s.m_Instance) engine::Destroy(&s.m_Instance->gameObject());
}
