#pragma once

#include <concepts>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/assets/AssetTraits.h"
#include "engine/assets/Assets.h"
#include "engine/platform/Json.h"
#include "engine/scene/GameObject.h"

namespace engine {

struct ComponentType;

// A template (prefab): a tree of objects with their components and authored fields, parsed
// once from a .prefab.json file and copied into the scene with Instantiate. File format:
//
//   {
//     "name": "GateView", "active": true, "layer": 0, "tag": "Untagged",
//     "transform": {"position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1]},
//     "components": [
//       {"type": "GateView", "value": 10, "positiveObj": "Positive", "label": "Label"},
//       {"type": "BoxCollider", "enabled": false, "isTrigger": true}
//     ],
//     "children": [ {"name": "Positive", ...}, {"name": "Label", ...} ]
//   }
//
// Every key but "name" is optional (defaults: active, layer 0, tag "Untagged", identity
// transform, no components, no children). Rotation is Euler degrees (pitch, yaw, roll).
// References inside the template are paths of child names from the root ("" is the root,
// "Body/Head"); with siblings of one name the first wins.
//
// Loading the template checks all of it (it builds the prototype): malformed JSON, an unknown
// key, an unknown component type, an unknown field, a value of the wrong type and a dangling
// reference throw AssetError naming the file, the object path and the field.
class Prefab : public std::enable_shared_from_this<Prefab> {
public:
    struct ComponentEntry {
        const ComponentType* type;
        const Json* fields;  // the component's JSON object, inside `document`
        bool enabled = true;
    };
    struct Node {
        std::string name;
        std::string path;  // from the root: "" for the root, "Body/Head"
        int parent = -1;   // index into nodes(); nodes are in depth-first order, parents first
        bool active = true;
        int layer = 0;
        std::string tag = "Untagged";
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
        std::vector<ComponentEntry> components;
        std::size_t end = 0;  // one past the last node of this node's subtree
    };

    // Parses `document` (already read from `file`); throws AssetError when malformed.
    Prefab(std::string assetPath, std::filesystem::path file, Json document);
    ~Prefab();
    Prefab(const Prefab&) = delete;
    Prefab& operator=(const Prefab&) = delete;

    const std::string& path() const { return assetPath_; }
    const std::filesystem::path& file() const { return file_; }
    const std::vector<Node>& nodes() const { return nodes_; }
    // Index of the node at `path` inside the template, or -1.
    int FindNode(std::string_view path) const;

    // The template's own objects and components, readable without a copy in the scene: a
    // copy kept outside the scene, never active, whose components have every field set but
    // never receive a callback (no Awake). Built on first use (Assets::Load builds it when a
    // World is current). Read it; never change, parent or destroy it, and never start
    // routines on it. It lives as long as this template, in the current World.
    GameObject& prototype();
    // The prototype's object for node `node`.
    GameObject* PrototypeObject(int node);
    template <class T>
    T* GetComponent() {
        return prototype().GetComponent<T>();
    }

private:
    friend class PrefabBuilder;
    std::string assetPath_;
    std::filesystem::path file_;
    std::string fileName_;  // file_ as text, for messages
    Json document_;
    std::vector<Node> nodes_;
    std::unordered_map<std::string, int> byPath_;
    std::unique_ptr<GameObject> prototype_;
    std::vector<GameObject*> prototypeObjects_;  // by node index
    std::string error_;  // why the prototype could not be built; it is not built again
};

template <>
struct AssetTraits<Prefab> {
    static std::vector<std::string> Extensions() { return {".prefab.json"}; }
    static std::shared_ptr<Prefab> Load(const std::filesystem::path& file,
                                        std::string_view assetPath);
};

// A copy of the template under `parent` (nullptr: the scene's root). The authored placement
// is local to the parent, or with worldPositionStays taken as the world placement. Awake and
// OnEnable of the whole copy run at the end, once every field (references included) of every
// object is set, parents first, components in the order written; Start runs before the
// copy's first Update. A template whose root is authored inactive gives an inactive copy.
GameObject* Instantiate(Prefab& prefab, GameObject* parent = nullptr,
                        bool worldPositionStays = false);
// The copy's root component of type T (nullptr when the root has none; the copy is made).
template <class T>
requires std::derived_from<T, engine::Component> T* Instantiate(Prefab& prefab,
                                                                GameObject* parent = nullptr,
                                                                bool worldPositionStays = false) {
    return Instantiate(prefab, parent, worldPositionStays)->template GetComponent<T>();
}

// The template at `path`; throws AssetError "<path> doesn't exist" when there is none.
std::shared_ptr<Prefab> LoadTemplate(std::string_view path);
// The one way to create an object from a template by path: loads it (LoadTemplate) and copies
// it under `parent`. The typed form returns the copy's root T; when the root has none the copy
// is destroyed and AssetError "<path> has no T on its root" is thrown.
GameObject* InstantiateTemplate(std::string_view path, GameObject* parent = nullptr);
namespace detail {
[[noreturn]] void ThrowMissingRootComponent(std::string_view path, const std::type_info& type,
                                            GameObject& copy);
}
template <class T>
requires std::derived_from<T, engine::Component> T* InstantiateTemplate(
    std::string_view path, GameObject* parent = nullptr) {
    GameObject* copy = InstantiateTemplate(path, parent);
    if (T* root = copy->GetComponent<T>()) return root;
    detail::ThrowMissingRootComponent(path, typeid(T), *copy);
}

// A copy of an object that came from a template: a prototype object (see Prefab::prototype),
// an object of an earlier copy, or any of their descendants. The subtree is rebuilt from the
// template's document, taking the original's current name, active flag and local placement
// for the copy's root; changes made to the original's components since it was made are not
// copied. Throws std::logic_error for an object that code built (not from a template).
GameObject* Instantiate(const GameObject& original, GameObject* parent = nullptr,
                        bool worldPositionStays = false);
// The copy of `original`'s object, and in it the component at `original`'s place (same object,
// same index among its components).
template <class T>
requires std::derived_from<T, engine::Component> T* Instantiate(const T& original,
                                                                GameObject* parent = nullptr,
                                                                bool worldPositionStays = false);

// The template and node an object was built from, or {nullptr, -1} for an object that code
// built.
struct PrefabOrigin {
    Prefab* prefab = nullptr;
    int node = -1;
};
PrefabOrigin OriginOf(const GameObject& object);

namespace detail {
engine::Component* CopyComponent(const engine::Component& original, GameObject* parent,
                                 bool worldPositionStays);
}

template <class T>
requires std::derived_from<T, engine::Component> T* Instantiate(const T& original,
                                                                GameObject* parent,
                                                                bool worldPositionStays) {
    return static_cast<T*>(detail::CopyComponent(original, parent, worldPositionStays));
}

}  // namespace engine
