/*
 * Builds and empties a list of scene objects under one container. Both ways of making an element
 * pick a template, then go through AddCopyOf, which copies it, hands the copy to Add and records
 * it in `elements`; callers with their own object call Add directly. Clear works from the
 * container's actual children, so it removes both sorts. The asset loader fills the template
 * fields by name through the registrar.
 */
#include "core/ui/CommonContainer.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "core/helper/ComponentExtensions.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"
#include "engine/rx/AddTo.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace Tavel::Core::UI {

namespace {
const engine::ComponentRegistrar<CommonContainer> registrar(
    "CommonContainer", [](CommonContainer& c, engine::FieldReader& r) {
        r.Read("prefabs", c.prefabs)
            .Read("persistentContents", c.persistentContents)
            .Read("emptyMessage", c.emptyMessage);
    });
}  // namespace

void CommonContainer::Awake() {
    for (const auto& p : prefabs)
        if (p) p->SetActive(false);
}

// Components already marked for destruction are skipped, so the result is one that will outlast
// the frame.
engine::Component& CommonContainer::FirstScriptComponent(engine::GameObject& object) {
    for (const auto& c : object.components()) {
        engine::Component* component = c.get();
        if (!ComponentExtensions::IsScript(*component) || component->IsDestroyPending()) continue;
        return *component;
    }
    throw std::runtime_error("list element '" + object.Path() + "' has no script component");
}

engine::GameObject* CommonContainer::AddCopyOf(const engine::GameObject& templ) {
    engine::GameObject* copy = engine::Instantiate(templ);
    // Add also activates the copy, which matters because its template was hidden in Awake.
    Add(FirstScriptComponent(*copy));
    elements.emplace_back(copy);
    return copy;
}

engine::GameObject* CommonContainer::InstantiateElement(std::size_t index) {
    const engine::Ref<engine::GameObject>& templ = prefabs.at(index);
    // A bad index has already thrown in at(); this catches a template that was destroyed after
    // loading.
    if (!templ)
        throw std::runtime_error("template " + std::to_string(index) + " of the container on '" +
                                 gameObject().Path() + "' no longer exists");
    return AddCopyOf(*templ);
}

engine::GameObject* CommonContainer::InstantiateByName(std::string_view name) {
    for (const auto& p : prefabs)
        if (p && p->name == name) return AddCopyOf(*p);
    throw std::runtime_error(std::string(name) + " could not be found");
}

bool CommonContainer::HasKey(std::string_view name) const {
    return std::any_of(prefabs.begin(), prefabs.end(),
                       [&](const auto& p) { return p && p->name == name; });
}

void CommonContainer::Add(engine::Component& element) {
    engine::GameObject& object = element.gameObject();
    object.SetParent(&gameObject(), false);
    object.SetActive(true);
    if (emptyMessage) emptyMessage->SetActive(false);
    // Clear is the one place that lowers the count, so destroying an element from outside leaves
    // it unchanged.
    ++count_;
}

void CommonContainer::Clear() {
    auto listed = [](const std::vector<engine::Ref<engine::GameObject>>& list,
                     const engine::GameObject* o) {
        return std::any_of(list.begin(), list.end(), [&](const auto& r) { return r.get() == o; });
    };
    engine::GameObject& self = gameObject();
    // Children are collected first and destroyed afterwards, so the index loop runs over a child
    // list that does not change under it.
    std::vector<engine::GameObject*> doomed;
    for (std::size_t i = 0; i < self.childCount(); ++i) {
        engine::GameObject* child = self.GetChild(i);
        if (listed(prefabs, child) || emptyMessage.get() == child ||
            listed(persistentContents, child))
            continue;
        doomed.push_back(child);
    }
    for (engine::GameObject* child : doomed) engine::Destroy(child);
    if (emptyMessage) emptyMessage->SetActive(true);
    elements = {};
    count_ = 0;
}

}  // namespace Tavel::Core::UI
