#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/rx/Subject.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "screens/popup/ButtonData.h"
#include "screens/popup/ContentData.h"
#include "screens/popup/TextData.h"

namespace Project::Screens::Popup {

// The labelled toggle of a popup: its label, its initial state, and the property that follows
// the user's switching.
struct ToggleAction {
    std::string message;
    bool value = false;
    std::shared_ptr<engine::ReactiveProperty<bool>> property;
};

// Describes a popup for PopupFactory. Every setter but SetToggle returns the context so that
// calls chain; the lists keep the order of the calls.
class PopupContext {
public:
    std::optional<TextData> title;
    std::vector<TextData> texts;
    std::vector<ButtonData> buttons;
    std::vector<ContentData> contents;  // carried for callers; the popup does not read them
    // Content views embedded below the texts; each needs a LayoutElement on its object.
    std::vector<engine::Ref<engine::Component>> views;
    bool hasCloseButton = false;
    std::function<void()> closeAction;
    // Runs once when the popup goes away, before its scene object is destroyed.
    std::function<void()> disposeCallback;
    std::optional<ToggleAction> toggleAction;

    PopupContext& SetTitle(TextData textData);
    PopupContext& SetTitle(std::string value);
    PopupContext& SetText(TextData textData);
    PopupContext& SetText(std::string value);
    PopupContext& SetButton(ButtonData buttonData);
    PopupContext& SetContent(ContentData contentData);
    PopupContext& SetContents(std::vector<ContentData> contentDataList);
    PopupContext& SetView(engine::Component& view);
    PopupContext& SetCloseButton(std::function<void()> closeAction);
    PopupContext& SetDisposeCallback(std::function<void()> action);
    // Adds a toggle labelled `message`, starting at `value`; the returned property follows
    // the toggle's state as the user switches it.
    std::shared_ptr<engine::ReactiveProperty<bool>> SetToggle(std::string message, bool value);
    // A title, one line of message and one button that only closes the popup.
    PopupContext& SetSimpleNotification(std::string titleValue, std::string messageValue,
                                        std::string buttonTitle);
};

}  // namespace Project::Screens::Popup
