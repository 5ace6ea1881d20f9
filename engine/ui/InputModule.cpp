/*
 * Turns raw pointer events into calls on the handler interfaces of scene objects. Enabled modules
 * register themselves in the UI state's list, and the pointer module follows one pointer from
 * press to release. A press raycasts and stores its press, click and drag targets; moves and the
 * release then send to those stored targets, whatever lies under the pointer by then. Handlers are
 * looked for on the hit object first, then up through its parents.
 */
#include "engine/ui/InputModule.h"

#include <glm/geometric.hpp>

#include <algorithm>

#include "engine/loop/World.h"
#include "engine/platform/ProcessState.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

namespace {

// The nearest object from `start` up with an active handler of type H; calls each of them on
// it and returns the object (nullptr when none).
template <class H, class Fn>
GameObject* ExecuteUp(GameObject* start, Fn&& call) {
    for (GameObject* o = start; o; o = o->parent()) {
        // The handlers are gathered before the first call, because a handler may add or remove
        // components and upset a loop over the live list.
        std::vector<H*> handlers;
        for (const auto& c : o->components())
            if (auto* h = dynamic_cast<H*>(c.get()); h && c->isActiveAndEnabled())
                handlers.push_back(h);
        if (handlers.empty()) continue;
        // A handler may destroy its own object, so this is checked before each call and the
        // remaining handlers are dropped once it is gone.
        Ref<GameObject> alive(o);
        for (H* h : handlers) {
            auto* component = dynamic_cast<Component*>(h);
            if (!alive || !component->IsAlive()) break;
            World::SafeCall(component, "a pointer event", [&] { call(*h); });
        }
        return o;
    }
    return nullptr;
}

// The object that would take a handler of type H for a hit on `start`, without calling it.
template <class H>
GameObject* FindUp(GameObject* start) {
    for (GameObject* o = start; o; o = o->parent())
        for (const auto& c : o->components())
            if (dynamic_cast<H*>(c.get()) && c->isActiveAndEnabled()) return o;
    return nullptr;
}

}  // namespace

void BaseInputModule::OnEnable() {
    CurrentUi().inputModules.push_back(this);
}
void BaseInputModule::OnDisable() {
    std::erase(CurrentUi().inputModules, this);
}
BaseInputModule::~BaseInputModule() {
    if (auto* ui = ProcessState::Current().Find<UiState>()) std::erase(ui->inputModules, this);
}

void PointerInputModule::Process(const PointerEvent& event) {
    const glm::vec2 p = event.position;
    switch (event.type) {
        case PointerEventType::Down:
            if (active_) return;  // a second finger while one is down
            data_ = {};
            data_.pointerId = event.pointerId;
            Press(p);
            break;
        case PointerEventType::Move:
            if (active_ && event.pointerId == data_.pointerId) MoveTo(p);
            break;
        case PointerEventType::Up:
            if (active_ && event.pointerId == data_.pointerId) Release(p, false);
            break;
    }
}

void PointerInputModule::OnDisable() {
    // Runs before the base call: the targets get their pointer-up, and end-drag if dragging, at
    // the last known position.
    if (active_) Release(data_.position, true);
    BaseInputModule::OnDisable();
}

void PointerInputModule::Press(glm::vec2 p) {
    active_ = true;
    const EventSystem* settings = GetComponent<EventSystem>();
    threshold_ = settings ? settings->pixelDragThreshold : 10.0f;
    Canvas::ForceUpdateCanvases();
    GameObject* hit = EventSystem::Raycast(p);
    data_.position = data_.pressPosition = p;
    data_.delta = {0.0f, 0.0f};
    data_.pointerCurrentRaycast = Ref<GameObject>(hit);
    GameObject* press = ExecuteUp<IPointerDownHandler>(
        hit, [&](IPointerDownHandler& h) { h.OnPointerDown(data_); });
    clickTarget_ = Ref<GameObject>(FindUp<IPointerClickHandler>(hit));
    // An element that handles clicks but not pointer-down still becomes the pressed object, so it
    // can receive pointer-up.
    if (!press) press = clickTarget_.get();
    data_.pointerPress = Ref<GameObject>(press);
    data_.pointerDrag = Ref<GameObject>(FindUp<IDragHandler>(hit));
}

void PointerInputModule::MoveTo(glm::vec2 p) {
    // Updated below the threshold too, so the first drag carries only its own step: two moves of 6
    // pixels start the drag with a delta of 6, not 12.
    data_.delta = p - data_.position;
    data_.position = p;
    if (!data_.dragging) {
        if (glm::length(p - data_.pressPosition) < threshold_) return;
        if (!data_.pointerDrag) return;
        data_.dragging = true;
        ExecuteUp<IBeginDragHandler>(data_.pointerDrag.get(),
                                     [&](IBeginDragHandler& h) { h.OnBeginDrag(data_); });
    }
    // Tested again because the begin-drag handler may have destroyed the target.
    if (data_.pointerDrag)
        ExecuteUp<IDragHandler>(data_.pointerDrag.get(), [&](IDragHandler& h) { h.OnDrag(data_); });
}

void PointerInputModule::Release(glm::vec2 p, bool cancelled) {
    data_.delta = p - data_.position;
    data_.position = p;
    // Cleared before any handler runs, so one that disables this module does not cause a second
    // release.
    active_ = false;
    Canvas::ForceUpdateCanvases();
    GameObject* hit = EventSystem::Raycast(p);
    data_.pointerCurrentRaycast = Ref<GameObject>(hit);
    if (data_.pointerPress)
        ExecuteUp<IPointerUpHandler>(data_.pointerPress.get(),
                                     [&](IPointerUpHandler& h) { h.OnPointerUp(data_); });
    // Press and release are compared by click handler, not by hit object: pressing a plain label
    // inside a button and releasing on the button's background still clicks.
    if (!cancelled && clickTarget_ && FindUp<IPointerClickHandler>(hit) == clickTarget_.get())
        ExecuteUp<IPointerClickHandler>(clickTarget_.get(),
                                        [&](IPointerClickHandler& h) { h.OnPointerClick(data_); });
    if (data_.dragging && data_.pointerDrag)
        ExecuteUp<IEndDragHandler>(data_.pointerDrag.get(),
                                   [&](IEndDragHandler& h) { h.OnEndDrag(data_); });
    data_.dragging = false;
    clickTarget_.reset();
}

}  // namespace engine::ui
