/*
 * Creates the win screen, starts it with its context, and records a function holding a copy of
 * that context so history can reopen it.
 */
#include "screens/win/WinUIFactory.h"

#include "core/screens/Transitioner.h"
#include "screens/win/WinUIView.h"

namespace Project::Screens::WinUI {

Tavel::Core::IModel* WinUIFactory::Instantiate(const WinUIContext& context) {
    View::WinUIView* view = View::WinUIView::Create();
    view->SetContext(context);
    Tavel::Core::Transitioner::AddToHistory(
        [context] { return WinUIFactory::Instantiate(context); }, -1, false);
    return view;
}

}  // namespace Project::Screens::WinUI
