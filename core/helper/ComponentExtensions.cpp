/*
 * Searches, relabels and collects from a component's object tree, and applies one call to each
 * usable entry of a list of animators or particle systems. The tree functions hand the walk to the
 * engine together with includeInactive and decide per object what to do. The four parameter
 * functions share one test, Settable, while the other list functions check only what their own
 * call needs. No state is kept between calls.
 */
#include "core/helper/ComponentExtensions.h"

#include <algorithm>

#include "engine/render/Renderer.h"
#include "engine/rx/AddTo.h"
#include "engine/scene/LayerMask.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace {
using Animators = ComponentExtensions::Animators;

// A null list names nothing, so callers without exceptions can pass nullptr. Names must match
// exactly.
bool Listed(const std::vector<std::string>* names, const std::string& value) {
    return names && std::find(names->begin(), names->end(), value) != names->end();
}

// The order matters: the reference is tested first, so an animator that no longer exists is never
// dereferenced.
bool Settable(const engine::Ref<engine::Animator>& a, std::string_view key) {
    return a && a->isActiveAndEnabled() && a->HasController() && a->HasParameter(key);
}
}  // namespace

bool ComponentExtensions::IsScript(const engine::Component& component) {
    // These are ruled out by type before the name is looked at, because RectTransform and Canvas
    // live in engine::ui, which the prefix test below accepts.
    if (dynamic_cast<const engine::ui::RectTransform*>(&component) ||
        dynamic_cast<const engine::ui::Canvas*>(&component) ||
        dynamic_cast<const engine::DisposeOnDestroy*>(&component))
        return false;
    const std::string type = component.TypeName();
    // The UI prefix is tested first since it also begins with "engine::". So "engine::ui::Text"
    // and "CoroutineHandler" count as scripts, and "engine::Animator" doesn't.
    return type.starts_with("engine::ui::") || !type.starts_with("engine::");
}

engine::GameObject* ComponentExtensions::FindDeep(const engine::Component& component,
                                                  std::string_view name, bool includeInactive) {
    engine::GameObject* found = nullptr;
    component.gameObject().ForEachInTree(
        [&](engine::GameObject& o) {
            // The walk isn't cut short by a match; the test on `found` keeps the first one and
            // ignores later objects with the same name.
            if (!found && o.name == name) found = &o;
        },
        includeInactive);
    return found;
}

std::vector<std::shared_ptr<engine::Material>> ComponentExtensions::FindMaterials(
    const engine::Component& component, bool includeInactive, bool sharedMaterial) {
    std::vector<std::shared_ptr<engine::Material>> out;
    for (engine::Renderer* r :
         component.gameObject().GetComponentsInChildren<engine::Renderer>(includeInactive)) {
        // Only the chosen side is evaluated, so asking for shared materials never calls
        // materials() on the renderer.
        const auto& list = sharedMaterial ? r->sharedMaterials : r->materials();
        // Empty material slots are left out, so positions in the result don't correspond to slot
        // numbers.
        for (const auto& m : list)
            if (m) out.push_back(m);
    }
    return out;
}

void ComponentExtensions::SetLayer(const engine::Component& component, std::string_view layerName,
                                   bool includeInactive,
                                   const std::vector<std::string>* ignoreLayerName) {
    // Looked up once, before the walk, as it is the same for the whole tree.
    const int layer = engine::LayerMask::NameToLayer(layerName);
    component.gameObject().ForEachInTree(
        [&](engine::GameObject& o) {
            // This return leaves only the current object unchanged; its descendants are still
            // visited and judged by their own layers.
            if (Listed(ignoreLayerName, engine::LayerMask::LayerToName(o.layer))) return;
            o.layer = layer;
        },
        includeInactive);
}

void ComponentExtensions::SetTag(const engine::Component& component, std::string_view tagName,
                                 bool includeInactive,
                                 const std::vector<std::string>* ignoreTagName) {
    component.gameObject().ForEachInTree(
        [&](engine::GameObject& o) {
            // Compares the tag the object has before the change, and spares that object alone, not
            // its descendants.
            if (Listed(ignoreTagName, o.tag)) return;
            o.tag = std::string(tagName);
        },
        includeInactive);
}

bool ComponentExtensions::HasParameter(const engine::Animator& animator,
                                       std::string_view paramName) {
    return animator.HasParameter(paramName);
}

Animators& ComponentExtensions::SetBool(Animators& list, std::string_view key, bool result) {
    for (auto& a : list)
        if (Settable(a, key)) a->SetBool(key, result);
    return list;
}

Animators& ComponentExtensions::SetTrigger(Animators& list, std::string_view key) {
    for (auto& a : list)
        if (Settable(a, key)) a->SetTrigger(key);
    return list;
}

Animators& ComponentExtensions::ResetTrigger(Animators& list, std::string_view key) {
    for (auto& a : list)
        if (Settable(a, key)) a->ResetTrigger(key);
    return list;
}

Animators& ComponentExtensions::SetFloat(Animators& list, std::string_view key, float value) {
    for (auto& a : list)
        if (Settable(a, key)) a->SetFloat(key, value);
    return list;
}

// Speed is a field of the animator and not a graph parameter, so neither a graph nor a parameter
// name is checked.
Animators& ComponentExtensions::SetSpeed(Animators& list, float speed) {
    for (auto& a : list)
        if (a && a->isActiveAndEnabled()) a->speed = speed;
    return list;
}

Animators& ComponentExtensions::PlayBackTime(Animators& list, float time) {
    for (auto& a : list)
        if (a && a->isActiveAndEnabled()) a->SetPlaybackTime(time);
    return list;
}

Animators& ComponentExtensions::PlayAtTime(Animators& list, std::string_view stateName,
                                           float time) {
    // Activity isn't tested here, unlike in the functions above, so a switched-off animator also
    // gets the call.
    for (auto& a : list)
        if (a && a->HasController()) a->Play(stateName, 0, time);
    return list;
}

ComponentExtensions::Particles& ComponentExtensions::SetPause(Particles& list, bool isPause) {
    for (auto& p : list) {
        // Entries that no longer exist are passed over, and the loop goes on to the rest.
        if (!p) continue;
        if (isPause)
            p->Pause(true);
        else
            p->Play(true);
    }
    return list;
}
