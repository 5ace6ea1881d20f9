/*
 * Loads a navigator bar, throws an error naming the asset path when no view comes back, and ties
 * the bar to its parent before returning it.
 */
#include "screens/navigator/NavigatorFactory.h"

#include <stdexcept>
#include <string>

#include "screens/navigator/NavigatorView.h"

namespace Project::Screens::Navigator {

INavigator* NavigatorFactory::Instantiate(Tavel::Core::AbstractView& parentView) {
    View::NavigatorView* view = View::NavigatorView::Create();
    if (!view)
        throw std::runtime_error(std::string(View::NavigatorView::kPath) +
                                 " has no NavigatorView component");
    view->SetParentView(parentView);
    return view;
}

}  // namespace Project::Screens::Navigator
