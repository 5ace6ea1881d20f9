/*
 * Runs a screen's navigator bar, from hidden parts to the back step that closes the screen. The
 * factory calls SetParentView right after loading, and Back later relies on the parent kept there.
 * Title and button are switched on by the calls that fill them, and those calls throw when the
 * asset lacks the part.
 */
#include "screens/navigator/NavigatorView.h"

#include <stdexcept>

#include "core/screens/ScreenLoader.h"
#include "core/screens/Transitioner.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"

namespace Project::Screens::Navigator::View {

struct NavigatorViewFields {
    static void Read(NavigatorView& c, engine::FieldReader& r) {
        r.Read("titleContainer", c.titleContainer)
            .Read("titleText", c.titleText)
            .Read("button", c.button)
            .Read("buttonText", c.buttonText);
    }
};

namespace {
const engine::ComponentRegistrar<NavigatorView> registrar("NavigatorView",
                                                          NavigatorViewFields::Read);

// A part the bar's asset must provide, or an error naming it.
template <class T>
T& Required(const engine::Ref<T>& part, const char* field) {
    if (!part) throw std::runtime_error(std::string("NavigatorView: ") + field + " is not set");
    return *part;
}
}  // namespace

NavigatorView* NavigatorView::Create() {
    return Tavel::Core::ScreenLoader::Load<NavigatorView>(kPath, kSortOrder);
}

void NavigatorView::Awake() {
    if (titleContainer) titleContainer->SetActive(false);
    if (button) button->gameObject().SetActive(false);
}

void NavigatorView::SetParentView(Tavel::Core::AbstractView& parent) {
    if (engine::ui::RectOf(parent.gameObject())) {
        gameObject().SetParent(&parent.gameObject(), false);
        if (auto* rect = engine::ui::RectOf(gameObject())) {
            // Anchors at the parent's corners with no size difference and no offset make the bar
            // match the parent's rectangle and follow its size.
            rect->SetAnchoredPosition({0.0f, 0.0f});
            rect->anchorMin = {0.0f, 0.0f};
            rect->anchorMax = {1.0f, 1.0f};
            rect->sizeDelta = {0.0f, 0.0f};
            rect->SetLocalScale({1.0f, 1.0f, 1.0f});
        }
    }
    // Kept outside the rectangle check, because Back must close a parent that has no UI rectangle
    // as well.
    parentView = engine::Ref<Tavel::Core::AbstractView>(&parent);
}

void NavigatorView::SetTitle(const std::string& title, engine::TextAnchor textAnchor) {
    Required(titleContainer, "titleContainer").SetActive(true);
    engine::ui::Text& text = Required(titleText, "titleText");
    text.SetText(title);
    text.alignment = textAnchor;
}

void NavigatorView::SetButtonText(const std::string& text) {
    Required(buttonText, "buttonText").SetText(text);
}

void NavigatorView::SetButtonAction(std::function<void()> action) {
    engine::ui::Button& b = Required(button, "button");
    // This also drops back steps added earlier, so a caller wanting both must call ShowBackButton
    // after this method.
    b.onClick.RemoveAllListeners();
    b.onClick.AddListener([action = std::move(action)] {
        // Calling an empty std::function throws, so an empty action leaves a button that does
        // nothing.
        if (action) action();
    });
    b.gameObject().SetActive(true);
}

void NavigatorView::ShowBackButton() {
    engine::ui::Button& b = Required(button, "button");
    b.gameObject().SetActive(true);
    engine::Ref<NavigatorView> self(this);
    b.onClick.AddListener([self] {
        if (self) self->Back();
    });
}

void NavigatorView::Back() {
    // Both references are copied before the history runs, since reopening a screen executes other
    // code that could remove this bar; after that call no member is read.
    engine::Ref<NavigatorView> self(this);
    const engine::Ref<Tavel::Core::AbstractView> parent = parentView;
    Tavel::Core::Transitioner::Back();
    if (parent) parent->Dispose();
    // The bar may sit under the parent just disposed, so it is tested again before use.
    if (self) self->Dispose();
}

}  // namespace Project::Screens::Navigator::View
