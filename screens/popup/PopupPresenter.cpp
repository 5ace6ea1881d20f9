/*
 * Hands the model and view to the base presenter and keeps itself alive during disposal.
 */
#include "screens/popup/PopupPresenter.h"

#include "screens/popup/PopupView.h"

namespace Project::Screens::Popup::Presenter {

PopupPresenter::PopupPresenter(std::shared_ptr<Model::PopupModel> model, View::PopupView* view)
    : AbstractPresenter(std::move(model), view) {}

void PopupPresenter::Dispose() {
    // lock() yields null instead of throwing when no shared_ptr owns the presenter.
    const std::shared_ptr<PopupPresenter> keep = weak_from_this().lock();
    AbstractPresenter::Dispose();
}

}  // namespace Project::Screens::Popup::Presenter
