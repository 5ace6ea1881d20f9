/*
 * Builds and changes the tree of scene objects: the parent's child list or the scene's roots own
 * an object, and parent_ only points back. Activity in the hierarchy is cached, derived from the
 * object's own flag and its parent's. SetActive and SetParent pass a change to
 * UpdateActiveInHierarchy, which carries it down the tree and runs the component hooks. Hooks may
 * re-enter these methods, so each guarding flag is set before its hook runs. The destroy functions
 * ignore null and dead targets and leave the work to the World.
 */
#include "engine/scene/GameObject.h"

#include <algorithm>
#include <stdexcept>

#include "engine/loop/World.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"

namespace engine {

GameObject::GameObject(World& world, std::string name)
    : name(std::move(name)), world_(&world), transform_(*this) {}

GameObject::~GameObject() {
    // Components first, while the children still exist; then the children.
    components_.clear();
    children_.clear();
}

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    World& world = World::Current();
    std::unique_ptr<GameObject> object(new GameObject(world, std::move(name)));
    GameObject* raw = object.get();
    if (parent) {
        raw->parent_ = parent;
        // A child made under an inactive parent starts inactive, so components added to it wait
        // for Awake.
        raw->activeInHierarchy_ = parent->activeInHierarchy_;
        parent->children_.push_back(std::move(object));
    } else {
        world.scene().roots_.push_back(std::move(object));
    }
    return raw;
}

std::unique_ptr<GameObject> GameObject::CreateDetached(std::string name) {
    std::unique_ptr<GameObject> object(new GameObject(World::Current(), std::move(name)));
    object->detached_ = true;
    object->activeInHierarchy_ = false;
    return object;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.owner_ = this;
    c.world_ = world_;
    // The list takes ownership before any hook runs, so Awake can already find the component; c
    // stays valid if the vector grows, since only the pointers move.
    components_.push_back(std::move(component));
    if (activeInHierarchy_) ActivateComponent(c);
}

void GameObject::ActivateComponent(Component& c) {
    if (!c.awoken_) {
        // Set first, so that an Awake which switches the object off and on again does not run
        // twice.
        c.awoken_ = true;
        World::SafeCall(&c, "Awake", [&] { c.Awake(); });
        // Awake may have deactivated the object or destroyed the component.
        if (!activeInHierarchy_ || !c.IsAlive()) return;
    }
    // enabledCalled_ pairs each OnEnable with one OnDisable; if a nested activation during Awake
    // already ran OnEnable, nothing is repeated here.
    if (c.enabled_ && !c.enabledCalled_) {
        c.enabledCalled_ = true;
        World::SafeCall(&c, "OnEnable", [&] { c.OnEnable(); });
        world_->OnComponentEnabled(c);
    }
}

void GameObject::DeactivateComponent(Component& c) {
    if (!c.enabledCalled_) return;
    c.enabledCalled_ = false;
    world_->routines().StopAll(&c);
    World::SafeCall(&c, "OnDisable", [&] { c.OnDisable(); });
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // A detached root counts as having an inactive parent, so it never becomes active. Under an
    // inactive parent only activeSelf_ changes and no hook runs.
    UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : !detached_);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
    const bool now = parentActive && activeSelf_;
    // Descendants derive their state from this one, so an unchanged value ends the walk for the
    // whole subtree.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    // Parent first, components in the order added; a callback may add components or children,
    // so walk by index.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        // Example: of three components, the second calls SetActive(false) in OnEnable. The nested
        // walk disables the first two, and this check then stops the outer walk before the third
        // is awoken.
        if (activeInHierarchy_ != now) return;  // a callback flipped it back
        Component& c = *components_[i];
        if (now)
            ActivateComponent(c);
        else
            DeactivateComponent(c);
    }
    for (std::size_t i = 0; i < children_.size(); ++i)
        children_[i]->UpdateActiveInHierarchy(activeInHierarchy_);
}

std::unique_ptr<GameObject> GameObject::DetachFromParent() {
    auto& list = parent_ ? parent_->children_ : world_->scene().roots_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == this; });
    if (it == list.end()) return nullptr;
    // Ownership must leave the list before the erase, which would otherwise destroy this object.
    std::unique_ptr<GameObject> self = std::move(*it);
    list.erase(it);
    parent_ = nullptr;
    Transform::Moved();  // its world placement is now its local one
    return self;
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (detached_) throw std::logic_error("SetParent: '" + Path() + "' is a detached object");
    // Starting at newParent itself also rejects parenting an object to itself. A cycle would make
    // every walk up the parents endless. Both checks come before any change, so a throw leaves the
    // tree as it was.
    for (const GameObject* o = newParent; o; o = o->parent_)
        if (o == this)
            throw std::invalid_argument("SetParent: '" + Path() +
                                        "' cannot become a child of its own descendant");
    // World values are computed through the parent chain, so they must be read before the object
    // is detached.
    const glm::vec3 position = transform_.position();
    const glm::quat rotation = transform_.rotation();
    const glm::vec3 scale = transform_.lossyScale();
    std::unique_ptr<GameObject> self = DetachFromParent();
    parent_ = newParent;
    Transform::Moved();
    if (newParent)
        newParent->children_.push_back(std::move(self));
    else
        world_->scene().roots_.push_back(std::move(self));
    if (worldPositionStays) {
        transform_.SetPosition(position);
        transform_.SetRotation(rotation);
        glm::vec3 parentScale = newParent ? newParent->transform_.lossyScale() : glm::vec3(1.0f);
        // World scale 3 under a parent of scale 2 gives local scale 1.5; an axis where the
        // parent's scale is 0 is not divided and gets local scale 0.
        for (int i = 0; i < 3; ++i)
            if (parentScale[i] != 0.0f) parentScale[i] = scale[i] / parentScale[i];
        transform_.SetLocalScale(parentScale);
    }
    // Last, so that hooks see the new parent and the final placement.
    UpdateActiveInHierarchy(newParent ? newParent->activeInHierarchy_ : true);
}

std::size_t GameObject::GetSiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : world_->scene().roots_;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return i;
    return 0;
}

std::string GameObject::Path() const {
    if (!parent_) return name;
    return parent_->Path() + "/" + name;
}

void Destroy(GameObject* object) {
    if (object && object->IsAlive()) object->world().DestroyLater(object, nullptr);
}

void Destroy(Component* component) {
    if (component && component->IsAlive())
        component->gameObject().world().DestroyLater(nullptr, component);
}

void DestroyImmediate(GameObject* object) {
    if (object && object->IsAlive()) object->world().DestroyObjectNow(*object);
}

void DestroyImmediate(Component* component) {
    if (component && component->IsAlive())
        component->gameObject().world().DestroyComponentNow(*component);
}

void DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    while (object->parent()) object = object->parent();
    object->world().KeepOnLoad(*object);
}

}  // namespace engine
