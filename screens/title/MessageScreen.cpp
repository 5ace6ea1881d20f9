/*
 * Builds message panels from bare engine objects, with no asset involved. Panel creates a root
 * canvas with a coloured panel under it, AddText places labels on that panel by anchors, and
 * Replace stores the root in the slot for its kind, destroying the previous one. The banner and
 * the full-screen message have separate slots, so showing one leaves the other in place.
 */
#include "screens/title/MessageScreen.h"

#include "engine/platform/Color.h"
#include "engine/platform/ProcessState.h"
#include "engine/render/TextAnchor.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Project::Screens::TitleScreen::View {
namespace {

struct MessageSlots {
    engine::Ref<engine::GameObject> banner;
    engine::Ref<engine::GameObject> fullScreen;
};
// The slots live in the current process state rather than in a static variable here, and every
// show or hide goes through them.
MessageSlots& Slots() {
    return engine::ProcessState::Current().Get<MessageSlots>();
}

engine::ui::RectTransform& Stretch(engine::GameObject& o, glm::vec2 min, glm::vec2 max,
                               glm::vec2 pivot, glm::vec2 size) {
    auto* rt = o.GetComponent<engine::ui::RectTransform>();
    // Reuses a RectTransform the object already has and adds one only when it is missing.
    if (!rt) rt = o.AddComponent<engine::ui::RectTransform>();
    rt->anchorMin = min;
    rt->anchorMax = max;
    rt->pivot = pivot;
    rt->sizeDelta = size;
    rt->SetAnchoredPosition({0.0f, 0.0f});
    return *rt;
}

engine::ui::Text& AddText(engine::GameObject& parent, const char* name, const std::string& text,
                          int size, glm::vec2 min, glm::vec2 max) {
    engine::GameObject* o = engine::GameObject::Create(name, &parent);
    // Width is relative to the anchors: -80 leaves 40 units free on each side, and 0 keeps the
    // full anchored height.
    Stretch(*o, min, max, {0.5f, 0.5f}, {-80.0f, 0.0f});
    auto* label = o->AddComponent<engine::ui::Text>();
    label->SetText(text);
    label->fontSize = size;
    label->alignment = engine::TextAnchor::MiddleCenter;
    label->color = engine::Color::white();
    return *label;
}

// A root canvas above every screen with a dark panel placed by the anchors.
engine::GameObject& Panel(const char* name, glm::vec2 min, glm::vec2 max, glm::vec2 pivot,
                          glm::vec2 size, float alpha) {
    engine::GameObject* root = engine::GameObject::Create(name);
    Stretch(*root, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
    root->AddComponent<engine::ui::Canvas>()->SetSortingOrder(MessageScreen::kSortOrder);
    engine::DontDestroyOnLoad(root);
    engine::GameObject* panel = engine::GameObject::Create("Panel", root);
    Stretch(*panel, min, max, pivot, size);
    panel->AddComponent<engine::ui::Image>()->color = engine::Color(0.08f, 0.08f, 0.1f, alpha);
    return *panel;
}

// The old object is destroyed before the slot is overwritten, so now must be a different object.
// Passing null just empties the slot, and an empty slot is left alone, so HideBanner may be called
// with no banner showing.
void Replace(engine::Ref<engine::GameObject>& slot, engine::GameObject* now) {
    if (slot) engine::Destroy(slot.get());
    slot = engine::Ref<engine::GameObject>(now);
}

}  // namespace

engine::GameObject* MessageScreen::ShowBanner(const std::string& text) {
    // Anchored to the top edge with its pivot there too, the panel spans the full width and hangs
    // 300 units down.
    engine::GameObject& panel =
        Panel("MessageBanner", {0, 1}, {1, 1}, {0.5f, 1.0f}, {0.0f, 300.0f}, 0.9f);
    AddText(panel, "Text", text, 40, {0, 0}, {1, 1});
    // The slot holds the canvas root, not the panel, so that destroying it removes the whole
    // message.
    engine::GameObject* root = panel.parent();
    Replace(Slots().banner, root);
    return root;
}

void MessageScreen::HideBanner() {
    Replace(Slots().banner, nullptr);
}

engine::GameObject* MessageScreen::ShowFullScreen(const std::string& title,
                                                  const std::string& text) {
    engine::GameObject& panel = Panel("MessageScreen", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, 1.0f);
    // The title takes the band from 0.6 to 0.75 of the height and the text 0.25 to 0.6, so they
    // meet without overlapping.
    AddText(panel, "Title", title, 64, {0, 0.6f}, {1, 0.75f});
    AddText(panel, "Text", text, 40, {0, 0.25f}, {1, 0.6f});
    engine::GameObject* root = panel.parent();
    Replace(Slots().fullScreen, root);
    return root;
}

}  // namespace Project::Screens::TitleScreen::View
