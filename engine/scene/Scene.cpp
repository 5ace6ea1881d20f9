/*
 * Lists the root objects and searches their trees by name, one root after another.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/GameObject.h"

namespace engine {

// Defined here because destroying roots_ needs the complete GameObject type.
Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    out.reserve(roots_.size());
    for (const auto& r : roots_) out.push_back(r.get());
    return out;
}

GameObject* Scene::Find(const std::string& name) const {
    GameObject* found = nullptr;
    for (const auto& r : roots_) {
        r->ForEachInTree(
            [&](GameObject& o) {
                // The callback cannot stop the walk, so the guard keeps a later duplicate from
                // replacing the first match.
                if (!found && o.name == name) found = &o;
            },
            false);
        if (found) break;
    }
    return found;
}

}  // namespace engine
