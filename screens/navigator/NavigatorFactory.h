#pragma once

#include "core/model-view/AbstractView.h"
#include "screens/navigator/INavigator.h"

namespace Project::Screens::Navigator {

// Gives a screen its navigator bar. The bar is not recorded in the screen history.
class NavigatorFactory {
public:
    // The bar belongs to the scene (under the parent when the parent has a UI rectangle).
    static INavigator* Instantiate(Tavel::Core::AbstractView& parentView);
};

}  // namespace Project::Screens::Navigator
