#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace Tavel::Core {

// One root object, "Theater", under which non-screen objects are loaded, paused together and
// cleared. It is made on demand (with a Pausable on it) and again after ClearAll.
class _Theater {
public:
    struct State {
        engine::Ref<engine::GameObject> theater;
    };

    // A copy of the template at `path` under the theater, and its component T. Throws
    // std::runtime_error "Prefab Not Found at: " + `path` when there is no template, and
    // "Not found" when the copy lacks a T (the copy stays under the theater).
    template <class T>
    static T* Load(std::string_view path) {
        engine::GameObject* copy =
            InstantiateUnder(path, "Prefab Not Found at: " + std::string(path));
        T* component = copy->GetComponent<T>();
        if (!component) throw std::runtime_error("Not found");
        return component;
    }
    // A copy of the template at `path`, then placed under the theater (its world placement
    // kept). Throws std::runtime_error `path` + " Not found" when there is no template.
    static engine::GameObject* LoadGameObject(std::string_view path);
    // Places `go` under the theater, keeping its world placement.
    static void AddToTheater(engine::GameObject& go);
    // Destroys the theater with everything under it (at the end of the frame) and forgets it;
    // a failure is logged as an error, never thrown.
    static void ClearAll();
    // Pauses or resumes everything under the theater (from its next Update); nothing without
    // a theater.
    static void Pause(bool pausing);
    // Drops cached assets nothing uses and logs "clear cache".
    static void ClearCache();

    // The theater, or nullptr when there is none.
    static engine::GameObject* theater();

private:
    static engine::GameObject& SetUpTheather();
    static engine::GameObject* InstantiateUnder(std::string_view path, const std::string& missing);
    static State& state();
};

}  // namespace Tavel::Core
