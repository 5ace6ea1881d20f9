/*
 * Creates the in-game view and records in the history how to open it again.
 */
#include "screens/in-game/InGameFactory.h"

#include "core/screens/Transitioner.h"
#include "screens/in-game/InGameView.h"

namespace Project::Screens::InGame {

Tavel::Core::IModel* InGameFactory::Instantiate(const InGameContext& context) {
    View::InGameView* view = View::InGameView::Create();
    // Captures the context by copy, since the caller's may be a temporary. Running the entry calls
    // Instantiate, which adds a new entry in turn.
    Tavel::Core::Transitioner::AddToHistory(
        [context]() -> Tavel::Core::IModel* { return Instantiate(context); }, -1, false);
    return view;
}

}  // namespace Project::Screens::InGame
