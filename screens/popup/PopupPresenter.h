#pragma once

#include <memory>

#include "core/model-view/AbstractPresenter.h"
#include "screens/popup/PopupModel.h"

namespace Project::Screens::Popup::View {
class PopupView;
}

namespace Project::Screens::Popup::Presenter {

// Binds a popup's model and view: disposing either removes the whole popup. Held by the
// model's disposables, which release it while the model is being disposed, so Dispose keeps
// the presenter alive until it returns.
class PopupPresenter final : public Tavel::Core::AbstractPresenter,
                             public std::enable_shared_from_this<PopupPresenter> {
public:
    PopupPresenter(std::shared_ptr<Model::PopupModel> model, View::PopupView* view);
    void Dispose() override;
};

}  // namespace Project::Screens::Popup::Presenter
