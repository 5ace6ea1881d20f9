#pragma once

#include <functional>
#include <string>

#include "core/helper/Attributes.h"
#include "core/model-view/AbstractView.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "screens/navigator/INavigator.h"

namespace Project::Screens::Navigator::View {

// The navigator bar (layer 7: above the title, the HUD and the win screen, below popups).
// It shows neither title nor button until one is asked for.
class NavigatorView final : public Tavel::Core::AbstractView, public INavigator {
public:
    static constexpr const char* kPath = "Prefabs/Screens/Navigator/NavigatorView";
    static constexpr int kSortOrder = 7;

    static NavigatorView* Create();

    void Awake() override;

    // Lays the bar over `parentView` (filling its rectangle exactly) when the parent has a UI
    // rectangle; otherwise the bar stays where it was loaded. Either way the parent is kept as
    // the screen the back step closes.
    void SetParentView(Tavel::Core::AbstractView& parentView);
    void SetTitle(const std::string& title, engine::TextAnchor textAnchor) override;
    void SetButtonText(const std::string& text);
    // Removes every click listener, adds `action` and shows the button.
    void SetButtonAction(std::function<void()> action) override;
    // Shows the button and adds the back step beside any listeners it already has: calling it
    // twice goes back twice per click.
    void ShowBackButton() override;
    void Dispose() override { AbstractView::Dispose(); }

    engine::GameObject* titleContainerObject() const { return titleContainer.get(); }
    engine::ui::Text* titleTextComponent() const { return titleText.get(); }
    engine::ui::Button* buttonComponent() const { return button.get(); }
    engine::ui::Text* buttonTextComponent() const { return buttonText.get(); }

private:
    friend struct NavigatorViewFields;
    // Back through the history, then close the owning screen and the bar.
    void Back();

    engine::Ref<engine::GameObject> titleContainer;
    engine::Ref<engine::ui::Text> titleText;
    engine::Ref<engine::ui::Button> button;
    engine::Ref<engine::ui::Text> buttonText;
    engine::Ref<Tavel::Core::AbstractView> parentView;
};

}  // namespace Project::Screens::Navigator::View
