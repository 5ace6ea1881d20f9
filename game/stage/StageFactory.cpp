#include "game/stage/StageFactory.h"

#include "core/screens/Transitioner.h"
#include "game/stage/StageView.h"

namespace Project::Game::Stage {

Tavel::Core::IModel* StageFactory::Instantiate(const StageContext& context) {
    View::StageView* view = View::StageView::Create(nullptr);
    view->SetContext(context);
    Tavel::Core::Transitioner::AddToHistory([context] { return Instantiate(context); }, -1, false);
    return view;
}

}  // namespace Project::Game::Stage
