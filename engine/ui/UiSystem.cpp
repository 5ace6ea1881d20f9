/*
 * Connects the user interface to the running World. CurrentUi() fetches the shared state and
 * installs the Input hook, which passes queued pointer events to a single module;
 * RootCanvasesInOrder() picks and sorts the canvases from that same state.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/loop/World.h"
#include "engine/platform/ProcessState.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputModule.h"
#include "engine/input/PointerInput.h"

namespace engine::ui {

namespace {
void RoutePointerEvents() {
    // Taken before a module is looked for, so events that arrive while none is enabled do not pile
    // up for a later one.
    const std::vector<PointerEvent> events = PointerInput::Current().TakeAll();
    if (events.empty()) return;
    BaseInputModule* module = nullptr;
    for (BaseInputModule* m : CurrentUi().inputModules)
        if (m->isActiveAndEnabled()) {
            module = m;
            break;
        }
    if (!module) return;  // nothing in the scene listens: the events are dropped
    Ref<BaseInputModule> keep(module);
    for (const PointerEvent& e : events) {
        if (!keep) break;  // a handler destroyed the module
        keep->Process(e);
    }
}
}  // namespace

UiState& CurrentUi() {
    UiState& ui = ProcessState::Current().Get<UiState>();
    // With no World yet the flag stays false and a later call tries again; once set, it prevents a
    // second hook, which would route input twice.
    if (!ui.hooked) {
        if (World* world = World::CurrentOrNull()) {
            ui.hooked = true;
            world->AddHook(World::Phase::Input, [] { RoutePointerEvents(); });
        }
    }
    return ui;
}

void SetScreenSize(int width, int height) {
    Screen& s = Screen::Current();
    s.width = std::max(width, 1);
    s.height = std::max(height, 1);
}

glm::ivec2 ScreenSize() {
    const Screen& s = Screen::Current();
    return {std::max(s.width, 1), std::max(s.height, 1)};
}

std::vector<Canvas*> RootCanvasesInOrder() {
    std::vector<Canvas*> out;
    for (Canvas* c : CurrentUi().canvases)
        if (c->isActiveAndEnabled() && c->drawsSeparately() && !c->IsDestroyPending())
            out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->enableSequence() < b->enableSequence();
    });
    return out;
}

}  // namespace engine::ui
