#pragma once

#include <memory>

#include "core/model-view/IModel.h"
#include "screens/popup/PopupContext.h"

namespace Project::Screens::Popup {

// Opens a popup described by a context on the top layer.
class PopupFactory {
public:
    // The popup's model: disposing it closes the popup without running any button action.
    // Throws "Content needs LayoutElement." for a content view whose object has no
    // LayoutElement; the popup object then exists, unbound, and no model is returned.
    static std::shared_ptr<Tavel::Core::IModel> Instantiate(const PopupContext& context);
};

}  // namespace Project::Screens::Popup
