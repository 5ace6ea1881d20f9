/*
 * Creates the title view, then gives the history a function that calls Instantiate again, so
 * reopening builds a new view instead of reusing this one.
 */
#include "screens/title/TitleScreenFactory.h"

#include "core/screens/Transitioner.h"
#include "screens/title/TitleScreenView.h"

namespace Project::Screens::TitleScreen {

Tavel::Core::IModel* TitleScreenFactory::Instantiate() {
    View::TitleScreenView* view = View::TitleScreenView::Create();
    Tavel::Core::Transitioner::AddToHistory([] { return TitleScreenFactory::Instantiate(); }, -1,
                                            false);
    return view;
}

}  // namespace Project::Screens::TitleScreen
