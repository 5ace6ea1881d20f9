#pragma once

#include <functional>
#include <string>

namespace Project::Screens {

// One button of a popup. A tap runs `action` (when set) and closes the popup. `iconKey` is
// carried for callers; the popup does not show it.
class ButtonData {
public:
    explicit ButtonData(std::function<void()> action = {}) : action(std::move(action)) {}

    std::function<void()> action;
    std::string title;
    std::string iconKey;

    ButtonData& SetTitle(std::string value) {
        title = std::move(value);
        return *this;
    }
    ButtonData& SetIconKey(std::string value) {
        iconKey = std::move(value);
        return *this;
    }
    ButtonData& SetAction(std::function<void()> value) {
        action = std::move(value);
        return *this;
    }
};

}  // namespace Project::Screens
