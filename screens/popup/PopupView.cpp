/*
 * Fills the popup's parts from the data a caller passes and turns taps into events. The registrar
 * binds the asset's fields to the view's references, Awake hides the optional parts, and the
 * setters fill and reveal them, so a setter has to run after Awake for its part to stay visible.
 * Text lines and buttons are instantiated inside their containers, while the title, close button
 * and toggle are single parts reused in place. Button listeners run the caller's action first and
 * then emit on buttonTapped.
 */
#include "screens/popup/PopupView.h"

#include <stdexcept>

#include "core/ui/CommonListElement.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/rx/AddTo.h"

namespace Project::Screens::Popup::View {

// A friend of PopupView, because the references it fills by field name are private.
struct PopupViewFields {
    static void Read(PopupView& c, engine::FieldReader& r) {
        r.Read("titleText", c.titleText)
            .Read("textContainer", c.textContainer)
            .Read("contentContainer", c.contentContainer)
            .Read("buttonContainer", c.buttonContainer)
            .Read("closeButton", c.closeButton)
            .Read("toggle", c.toggle);
    }
};

namespace {
const engine::ComponentRegistrar<PopupView> registrar("PopupView", PopupViewFields::Read);

// Accepts null, so Awake can run on an asset that lacks some parts; Required reports a missing one
// only when a setter needs it.
void Show(const engine::Component* part, bool show) {
    if (part) part->gameObject().SetActive(show);
}

// A part the popup's asset must provide, or an error naming it.
template <class T>
T& Required(const engine::Ref<T>& part, const char* field) {
    if (!part) throw std::runtime_error(std::string("PopupView: ") + field + " is not set");
    return *part;
}

void ApplyStyle(engine::ui::Text& label, const TextData& data) {
    label.SetText(data.text);
    // The flag is tested rather than the colour, because data.color starts as black and a caller
    // may also ask for black explicitly.
    if (data.colorIsDefined) label.color = data.color;
    if (data.size != -1) label.fontSize = data.size;
}
}  // namespace

// The button container is left as the asset has it, which is why SetButton, unlike SetText and
// SetContent, has no call to Show.
void PopupView::Awake() {
    Show(titleText.get(), false);
    Show(textContainer.get(), false);
    Show(contentContainer.get(), false);
    Show(closeButton.get(), false);
    Show(toggle.get(), false);
}

void PopupView::SetTitle(const std::string& text) {
    SetTitle(TextData(text));
}

void PopupView::SetTitle(const TextData& data) {
    // Returning before Required lets a popup without a title use an asset that has no title part.
    if (data.text.empty()) return;
    engine::ui::Text& title = Required(titleText, "titleText");
    ApplyStyle(title, data);
    Show(&title, true);
}

void PopupView::SetText(const std::string& text) {
    SetText(TextData(text));
}

void PopupView::SetText(const TextData& data) {
    auto& container = Required(textContainer, "textContainer");
    Show(&container, true);
    engine::GameObject* element = container.InstantiateElement(0);
    auto* label = element->GetComponentInChildren<engine::ui::Text>(true);
    if (!label)
        throw std::runtime_error("PopupView: the text template '" + element->Path() +
                                 "' has no Text");
    ApplyStyle(*label, data);
    label->alignment = data.anchor;
}

void PopupView::SetButton(const ButtonData& data) {
    engine::GameObject* element =
        Required(buttonContainer, "buttonContainer").InstantiateElement(0);
    auto* parts = element->GetComponent<Tavel::Core::UI::CommonListElement>();
    // The lists are tested before text() and button() are called: || stops at the first failure,
    // so an element with no texts reaches the throw without either call.
    if (!parts || parts->texts.empty() || parts->buttons.empty() || !parts->text() ||
        !parts->button())
        throw std::runtime_error("PopupView: the button template '" + element->Path() +
                                 "' needs a CommonListElement with a text and a button");
    parts->text()->SetText(data.title);
    engine::Ref<PopupView> self(this);
    parts->button()->onClick.AddListener([self, action = data.action] {
        if (action) action();
        if (self) self->buttonTapped.OnNext();
    });
}

void PopupView::SetContent(engine::Component& view) {
    auto& container = Required(contentContainer, "contentContainer");
    Show(&container, true);
    container.Add(view);
}

void PopupView::SetCloseButton(bool hasCloseButton, std::function<void()> closeAction) {
    if (!hasCloseButton) {
        Show(closeButton.get(), false);
        return;
    }
    engine::ui::Button& button = Required(closeButton, "closeButton");
    Show(&button, true);
    engine::Ref<PopupView> self(this);
    button.onClick.AddListener([self, action = std::move(closeAction)] {
        if (action) action();
        // Tested only after the action, which may itself have removed the popup; in that case
        // nothing is emitted.
        if (self) self->buttonTapped.OnNext();
    });
}

void PopupView::SetToggle(const ToggleAction& toggleAction) {
    engine::ui::Toggle& control = Required(toggle, "toggle");
    Show(&control, true);
    if (auto* label = control.GetComponentInChildren<engine::ui::Text>(true))
        label->SetText(toggleAction.message);
    // The starting state goes in before the subscription below is made, so its handler is not yet
    // there to write the value back.
    control.SetIsOn(toggleAction.value);
    // Held strongly: a caller may keep only its subscription to the property.
    std::shared_ptr<engine::ReactiveProperty<bool>> property = toggleAction.property;
    engine::Disposable changes = control.valueChanged().Subscribe([property](const bool& on) {
        if (property) property->SetValue(on);
    });
    engine::AddTo(changes, *this);
}

}  // namespace Project::Screens::Popup::View
