/*
 * Gathers what a popup should show, without opening anything. Texts, buttons, views and single
 * content records pile up in call order, while the title, the close button, the dispose callback
 * and the toggle hold only the latest setting. The string overloads wrap their value and pass it
 * to the TextData ones.
 */
#include "screens/popup/PopupContext.h"

namespace Project::Screens::Popup {

PopupContext& PopupContext::SetTitle(TextData textData) {
    title = std::move(textData);
    return *this;
}

PopupContext& PopupContext::SetTitle(std::string value) {
    return SetTitle(TextData(std::move(value)));
}

PopupContext& PopupContext::SetText(TextData textData) {
    texts.push_back(std::move(textData));
    return *this;
}

PopupContext& PopupContext::SetText(std::string value) {
    return SetText(TextData(std::move(value)));
}

PopupContext& PopupContext::SetButton(ButtonData buttonData) {
    buttons.push_back(std::move(buttonData));
    return *this;
}

PopupContext& PopupContext::SetContent(ContentData contentData) {
    contents.push_back(std::move(contentData));
    return *this;
}

PopupContext& PopupContext::SetContents(std::vector<ContentData> contentDataList) {
    // Replaces the whole list, including records added earlier through SetContent.
    contents = std::move(contentDataList);
    return *this;
}

PopupContext& PopupContext::SetView(engine::Component& view) {
    views.emplace_back(&view);
    return *this;
}

PopupContext& PopupContext::SetCloseButton(std::function<void()> action) {
    // Set even when the action is empty: the popup then has a close button that just closes it.
    hasCloseButton = true;
    closeAction = std::move(action);
    return *this;
}

PopupContext& PopupContext::SetDisposeCallback(std::function<void()> action) {
    disposeCallback = std::move(action);
    return *this;
}

std::shared_ptr<engine::ReactiveProperty<bool>> PopupContext::SetToggle(std::string message,
                                                                        bool value) {
    auto property = std::make_shared<engine::ReactiveProperty<bool>>(value);
    // Context and caller share the property, so the caller can read the choice after the context
    // is gone. A second call puts a new property in place, and the earlier one is no longer part
    // of this context.
    toggleAction = ToggleAction{std::move(message), value, property};
    return property;
}

PopupContext& PopupContext::SetSimpleNotification(std::string titleValue, std::string messageValue,
                                                  std::string buttonTitle) {
    // Only the title is replaced; a second call leaves two lines and two buttons.
    SetTitle(std::move(titleValue));
    SetText(std::move(messageValue));
    return SetButton(ButtonData().SetTitle(std::move(buttonTitle)));
}

}  // namespace Project::Screens::Popup
