#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace Tavel::Core::UI {

// Fills a list-like area with copies of its element templates (or with elements the caller
// supplies), shows `emptyMessage` while the list is empty, and clears itself. The templates
// are children of the container in its asset and are hidden when it wakes.
class CommonContainer final : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> prefabs;
    // Children that Clear never removes (headers, decorations).
    std::vector<engine::Ref<engine::GameObject>> persistentContents;
    engine::Ref<engine::GameObject> emptyMessage;
    // The elements made from templates since the last Clear, in creation order. Elements
    // destroyed from outside stay listed (as dead Refs).
    std::vector<engine::Ref<engine::GameObject>> elements;

    void Awake() override;

    // A copy of template `index` added to the list (std::out_of_range outside the templates).
    engine::GameObject* InstantiateElement(std::size_t index);
    // A copy of the first template named exactly `name`; throws std::runtime_error
    // `name` + " could not be found" (creating nothing) when no template has that name.
    engine::GameObject* InstantiateByName(std::string_view name);
    // Whether a template is named exactly `name` (case-sensitive, whole name).
    bool HasKey(std::string_view name) const;
    // Moves the element's object under the container keeping its local placement, shows it,
    // hides emptyMessage and counts it. Elements from outside are not listed in `elements`.
    void Add(engine::Component& element);
    // Destroys every child except the templates, emptyMessage and persistentContents (compared
    // as objects, never by name), shows emptyMessage, and starts a new empty list.
    void Clear();
    int Count() const { return count_; }

    // The component Add receives for a copy: its first component that is a behaviour (a
    // rectangle or canvas does not count). Throws std::runtime_error naming the object when
    // it has none.
    static engine::Component& FirstScriptComponent(engine::GameObject& object);

private:
    engine::GameObject* AddCopyOf(const engine::GameObject& templ);
    int count_ = 0;
};

}  // namespace Tavel::Core::UI
