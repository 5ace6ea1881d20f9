#pragma once

#include <functional>
#include <string>

#include "engine/render/TextAnchor.h"
#include "engine/rx/Disposable.h"

namespace Project::Screens::Navigator {

// What a screen may do with its navigator bar.
class INavigator : public engine::IDisposable {
public:
    virtual void SetTitle(const std::string& title, engine::TextAnchor textAnchor) = 0;
    // Makes the button run `action` alone.
    virtual void SetButtonAction(std::function<void()> action) = 0;
    // Makes the button go back through the screen history, closing the owning screen.
    virtual void ShowBackButton() = 0;
};

}  // namespace Project::Screens::Navigator
