#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace Tavel::Core {

// Puts screens on the display in a fixed stacking order. Each screen goes into a numbered
// layer; its canvas draws at layer × 10 plus the number of live screens in that layer counting
// itself, so later screens of a layer are drawn over earlier ones and every layer over the
// layers below it (a layer of ten or more live screens reaches the next layer's first order).
class ScreenLoader {
public:
    // The layer table of the current World.
    struct State {
        bool eventSystemInited = false;
        // Screens of each layer, oldest first; destroyed ones linger until the next Load into
        // that layer (a screen destroyed with Destroy counts until the end of its frame).
        std::map<int, std::vector<engine::Ref<engine::GameObject>>> orders;
        // Copies made ahead by Prepare, by template path, and the inactive object they wait
        // under.
        std::map<std::string, engine::Ref<engine::GameObject>, std::less<>> spares;
        engine::Ref<engine::GameObject> spareHolder;
    };

    // Copies the template at `path` to the scene root into layer `sortOrder` and returns its
    // component T (nullptr when the copy has none). The first call of the process creates the
    // input-module object "EvenSystem" unless the scene already has an input module. Throws
    // std::runtime_error `path` + " doesn't exist" when there is no template (nothing created),
    // and "Canvas component is missing on the screen :" + `path` when the copy has no canvas
    // (the copy stays in the scene and in its layer).
    template <class T>
    static T* Load(std::string_view path, int sortOrder) {
        return LoadObject(path, sortOrder)->template GetComponent<T>();
    }
    // The same, returning the copy's root object.
    static engine::GameObject* LoadObject(std::string_view path, int sortOrder);

    // Copies the template at `path` ahead of time, so that the next Load of it takes this copy
    // and copies nothing: copying a large screen is most of the frame that opens it. The copy
    // waits under an inactive object "Spare screens" and wakes (Awake, OnEnable) only when a
    // Load takes it. One spare per path: while one waits, Prepare makes none. Returns it.
    // Throws like Load when there is no template.
    static engine::GameObject* Prepare(std::string_view path);

    static State& state();
};

}  // namespace Tavel::Core
