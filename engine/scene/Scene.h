#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

// The root objects of the loaded scene, in creation order. Owned by the World.
class Scene {
public:
    Scene() = default;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    const std::string& name() const { return name_; }
    std::size_t rootCount() const { return roots_.size(); }
    GameObject* GetRoot(std::size_t index) const { return roots_[index].get(); }
    std::vector<GameObject*> GetRootGameObjects() const;

    // The first component of type T on an object active in the hierarchy (or any object with
    // includeInactive), depth-first over the roots in order.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    // The first object with that name anywhere in the scene (active ones only).
    GameObject* Find(const std::string& name) const;

private:
    friend class GameObject;
    friend class World;
    std::string name_ = "Main";
    std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace engine

#include "engine/scene/GameObject.h"

namespace engine {
template <class T>
T* Scene::FindObjectOfType(bool includeInactive) const {
    for (std::size_t i = 0; i < roots_.size(); ++i)
        if (T* t = roots_[i]->template GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}
template <class T>
std::vector<T*> Scene::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (std::size_t i = 0; i < roots_.size(); ++i)
        for (T* t : roots_[i]->template GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
}
}  // namespace engine
