#pragma once
// Small builders shared by the user-interface tests.

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui::testing {

inline Canvas* MakeCanvas(const std::string& name, int sortingOrder) {
    GameObject* o = GameObject::Create(name);
    o->AddComponent<RectTransform>();
    auto* c = o->AddComponent<Canvas>();
    c->SetSortingOrder(sortingOrder);
    return c;
}

// An element whose lower-left corner is at `at` (canvas units) on a root canvas.
inline RectTransform* MakeRect(GameObject& parent, const std::string& name, glm::vec2 at,
                               glm::vec2 size) {
    GameObject* o = GameObject::Create(name, &parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0.0f, 0.0f};
    rt->pivot = {0.0f, 0.0f};
    rt->SetAnchoredPosition(at);
    rt->sizeDelta = size;
    return rt;
}

inline Image* MakeImage(GameObject& parent, const std::string& name, glm::vec2 at, glm::vec2 size) {
    return MakeRect(parent, name, at, size)->gameObject().AddComponent<Image>();
}

}  // namespace engine::ui::testing
