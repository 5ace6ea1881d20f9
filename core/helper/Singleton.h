#pragma once

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <typeinfo>

#include "engine/loop/World.h"
#include "engine/platform/Log.h"
#include "engine/platform/ProcessState.h"
#include "engine/platform/TypeName.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

// A lazily found or created single component of type T. Derive as `class Foo : public
// Singleton<Foo>`. The state is per T and lives in the current World. Once the instance is
// destroyed (or the app quits) the type hands out nullptr for good, with a warning, so that
// code running during shutdown cannot resurrect it.
template <class T>
class Singleton : public engine::Component {
public:
    static T* Instance() {
        State& s = state();
        if (s.m_ShuttingDown) {
            engine::Log::Warning("[Singleton] Instance '" + FullName() +
                                 "' already destroyed. Returning null.");
            return nullptr;
        }
        std::lock_guard<std::mutex> lock(s.m_Lock);
        if (!s.m_Instance) {
            if (T* found = engine::World::Current().scene().template FindObjectOfType<T>()) {
                s.m_Instance = found;
            } else {
                engine::GameObject* object =
                    engine::GameObject::Create(FullName() + " (Singleton)");
                s.m_Instance = object->AddComponent<T>();
                engine::DontDestroyOnLoad(object);
            }
        }
        return s.m_Instance.get();
    }

    void OnDestroy() override { state().m_ShuttingDown = true; }
    void OnApplicationQuit() override { state().m_ShuttingDown = true; }

protected:
    struct State {
        bool m_ShuttingDown = false;
        std::mutex m_Lock;
        engine::Ref<T> m_Instance;
    };
    static State& state() { return engine::ProcessState::Current().Get<State>(); }
    static std::string FullName() { return engine::TypeName(typeid(T)); }
};
