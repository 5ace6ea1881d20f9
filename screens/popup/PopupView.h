#pragma once

#include <functional>
#include <string>

#include "core/model-view/AbstractView.h"
#include "core/ui/CommonContainer.h"
#include "engine/rx/Subject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "screens/popup/ButtonData.h"
#include "screens/popup/PopupContext.h"
#include "screens/popup/TextData.h"

namespace Project::Screens::Popup::View {

// The popup's screen (layer 9). When created it hides the title, the text and content areas,
// the close button and the toggle; each appears once it is given something to show.
class PopupView final : public Tavel::Core::AbstractView {
public:
    static constexpr const char* kPath = "Prefabs/Screens/Popup/PopupView";
    static constexpr int kSortOrder = 9;

    void Awake() override;

    // Emits after the action of any content button or of the close button has run.
    const engine::Observable<void>& ButtonTapped() const { return buttonTapped; }

    // Shows the title unless its text is empty; colour and size apply when set, the asset's
    // alignment stays.
    void SetTitle(const std::string& text);
    void SetTitle(const TextData& data);
    // Appends a line to the text area; its alignment always follows data.anchor.
    void SetText(const std::string& text);
    void SetText(const TextData& data);
    void SetButton(const ButtonData& data);
    // Moves the view under the content area, keeping its local placement, and shows it.
    void SetContent(engine::Component& view);
    void SetCloseButton(bool hasCloseButton, std::function<void()> closeAction);
    // Shows the toggle with its label and state; the user's switching sets the property for as
    // long as this view exists.
    void SetToggle(const ToggleAction& toggleAction);

    engine::ui::Text* titleTextComponent() const { return titleText.get(); }
    Tavel::Core::UI::CommonContainer* textContainerComponent() const { return textContainer.get(); }
    Tavel::Core::UI::CommonContainer* contentContainerComponent() const {
        return contentContainer.get();
    }
    Tavel::Core::UI::CommonContainer* buttonContainerComponent() const {
        return buttonContainer.get();
    }
    engine::ui::Button* closeButtonComponent() const { return closeButton.get(); }
    engine::ui::Toggle* toggleComponent() const { return toggle.get(); }

private:
    friend struct PopupViewFields;
    engine::Ref<engine::ui::Text> titleText;
    engine::Ref<Tavel::Core::UI::CommonContainer> textContainer;
    engine::Ref<Tavel::Core::UI::CommonContainer> contentContainer;
    engine::Ref<Tavel::Core::UI::CommonContainer> buttonContainer;
    engine::Ref<engine::ui::Button> closeButton;
    engine::Ref<engine::ui::Toggle> toggle;
    engine::Subject<void> buttonTapped;
};

}  // namespace Project::Screens::Popup::View
