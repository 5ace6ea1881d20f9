/*
 * Turns a template path into a screen in a numbered layer, with layers and spares kept in one
 * state object from ProcessState. LoadObject takes the waiting spare if there is one and otherwise
 * copies the template, then derives the canvas order from the layer's size. Prepare fills the
 * spares that TakeSpare empties.
 */
#include "core/screens/ScreenLoader.h"

#include <stdexcept>
#include <string>

#include "engine/assets/Prefab.h"
#include "engine/loop/World.h"
#include "engine/platform/ProcessState.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputModule.h"

namespace Tavel::Core {

ScreenLoader::State& ScreenLoader::state() {
    return engine::ProcessState::Current().Get<State>();
}

namespace {

// The spare copy of `path`, taken out of the spares and woken at the scene's root, or nullptr.
engine::GameObject* TakeSpare(ScreenLoader::State& s, std::string_view path) {
    auto it = s.spares.find(path);
    if (it == s.spares.end()) return nullptr;
    engine::GameObject* spare = it->second.get();
    // Erased before SetParent wakes the copy, so code run on waking cannot be handed this same
    // spare by Prepare.
    s.spares.erase(it);
    if (spare) spare->SetParent(nullptr);
    return spare;
}

}  // namespace

engine::GameObject* ScreenLoader::Prepare(std::string_view path) {
    State& s = state();
    auto it = s.spares.find(path);
    if (it != s.spares.end() && it->second) return it->second.get();
    if (!s.spareHolder) {
        engine::GameObject* holder = engine::GameObject::Create("Spare screens");
        holder->SetActive(false);
        s.spareHolder = engine::Ref<engine::GameObject>(holder);
    }
    engine::GameObject* spare = engine::InstantiateTemplate(path, s.spareHolder.get());
    // Overwrites an entry whose spare was destroyed; a plain insert would keep the dead Ref.
    s.spares.insert_or_assign(std::string(path), engine::Ref<engine::GameObject>(spare));
    return spare;
}

engine::GameObject* ScreenLoader::LoadObject(std::string_view path, int sortOrder) {
    State& s = state();
    if (!s.eventSystemInited) {
        s.eventSystemInited = true;
        engine::Scene& scene = engine::World::Current().scene();
        if (!scene.FindObjectOfType<engine::ui::BaseInputModule>()) {
            engine::GameObject* es = engine::GameObject::Create("EvenSystem");
            es->AddComponent<engine::ui::EventSystem>();
            es->AddComponent<engine::ui::PointerInputModule>();
        }
    }
    auto& layer = s.orders[sortOrder];
    // Destroyed screens must go before the new one is added, because the order below is computed
    // from the size.
    std::erase_if(layer, [](const engine::Ref<engine::GameObject>& o) { return !o; });

    engine::GameObject* screen = TakeSpare(s, path);
    if (!screen) screen = engine::InstantiateTemplate(path);
    // Joins the layer before the canvas check, so a copy without a canvas still counts.
    layer.emplace_back(screen);

    auto* canvas = screen->GetComponent<engine::ui::Canvas>();
    if (!canvas)
        throw std::runtime_error("Canvas component is missing on the screen :" + std::string(path));
    // With one live screen already in layer 2, the next gets 2 + 2 × 10 = 22.
    canvas->SetSortingOrder(static_cast<int>(layer.size()) + sortOrder * 10);
    return screen;
}

}  // namespace Tavel::Core
