#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace engine {

class Component;
class Scene;
class World;

// A node of the scene: a name, an activation flag, a layer and tag, a Transform, child objects
// and components, all owned here. Create with GameObject::Create; end with Destroy (deferred to
// the next destruction point of the frame, before rendering; see World.h) or DestroyImmediate.
class GameObject final : public Object {
public:
    // A new active object in the current World's scene, under `parent` (world placement kept
    // at the origin of the parent when given) or at the scene's root.
    static GameObject* Create(std::string name = "GameObject", GameObject* parent = nullptr);
    // An object outside the scene (none of its roots), owned by the caller, never active in the
    // hierarchy, nor are the children created under it: template prototypes, whose components
    // are read but never run. Hazard: do not parent it, destroy it through Destroy, or let it
    // outlive the World.
    static std::unique_ptr<GameObject> CreateDetached(std::string name = "GameObject");
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    World& world() const { return *world_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Runs Awake/OnEnable or OnDisable on the components whose activity changes, parents first.
    void SetActive(bool active);

    GameObject* parent() const { return parent_; }
    // Moves the object under `newParent` (nullptr: the scene's root). With worldPositionStays
    // the world position, rotation and scale are kept; otherwise the local ones are.
    void SetParent(GameObject* newParent, bool worldPositionStays = true);
    std::size_t childCount() const { return children_.size(); }
    GameObject* GetChild(std::size_t index) const { return children_[index].get(); }
    std::size_t GetSiblingIndex() const;
    // "root/child/leaf", for logs and error messages.
    std::string Path() const;

    // Adds a component; Awake and OnEnable run now when the object is active in the hierarchy.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // The first component of type T (not awaiting destruction), or nullptr.
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    // Depth-first, this object first. Inactive objects (and their subtrees) are skipped unless
    // includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // This object, then its parent, and so on up to the root.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInParent(bool includeInactive = false) const;

    // Calls fn(GameObject&) on this object and every descendant, depth-first.
    template <class Fn>
    void ForEachInTree(Fn&& fn, bool includeInactive = true) {
        if (!includeInactive && !activeInHierarchy_) return;
        fn(*this);
        for (std::size_t i = 0; i < children_.size(); ++i)
            children_[i]->ForEachInTree(fn, includeInactive);
    }

private:
    friend class World;
    friend class Scene;
    friend class Component;
    explicit GameObject(World& world, std::string name);

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const;
    void Attach(std::unique_ptr<Component> component);
    void ActivateComponent(Component& c);
    void DeactivateComponent(Component& c);
    void UpdateActiveInHierarchy(bool parentActive);
    std::unique_ptr<GameObject> DetachFromParent();

    World* world_;
    Transform transform_;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool dontDestroyOnLoad_ = false;
    bool destroying_ = false;  // its OnDisable/OnDestroy are running
    bool detached_ = false;    // root made by CreateDetached
};

// Marks the object for destruction at the end of the frame, with its children and components
// (or only the component). Safe inside the object's own callbacks and during any walk of the
// scene: until the end of the frame the object exists, its Refs are true and it can be read.
// Destruction of a tree, when it runs: if the tree was active, OnDisable of every enabled
// component; then OnDestroy of every component that was awoken; both walk the tree parent
// first, depth-first, components in the order added. Only after every OnDestroy has run do the
// tree's Refs turn false, so OnDestroy may still read its children and siblings.
void Destroy(GameObject* object);
void Destroy(Component* component);
// Destroys now. Hazard: do not call while the caller walks the object's parent's children or
// its components (a callback of the object itself is such a walk); use Destroy there.
void DestroyImmediate(GameObject* object);
void DestroyImmediate(Component* component);
// Keeps a root object (and its tree) alive through World::LoadScene.
void DontDestroyOnLoad(GameObject* object);

}  // namespace engine

#include "engine/scene/Component.h"

namespace engine {
template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyPending()) return t;
    return nullptr;
}
template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}
template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const auto& child : children_)
        if (T* t = child->template GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}
template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
}
template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (includeInactive || o->activeInHierarchy_)
            if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
}
template <class T>
std::vector<T*> GameObject::GetComponentsInParent(bool includeInactive) const {
    std::vector<T*> out;
    for (const GameObject* o = this; o; o = o->parent_)
        if (includeInactive || o->activeInHierarchy_)
            for (T* t : o->GetComponents<T>()) out.push_back(t);
    return out;
}
template <class T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (const auto& child : children_) child->CollectInChildren(out, includeInactive);
}
}  // namespace engine
