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
    std::erase_if(layer, [](const engine::Ref<engine::GameObject>& o) { return !o; });

    engine::GameObject* screen = engine::InstantiateTemplate(path);
    layer.emplace_back(screen);

    auto* canvas = screen->GetComponent<engine::ui::Canvas>();
    if (!canvas)
        throw std::runtime_error("Canvas component is missing on the screen :" + std::string(path));
    canvas->SetSortingOrder(static_cast<int>(layer.size()) + sortOrder * 10);
    return screen;
}

}  // namespace Tavel::Core
