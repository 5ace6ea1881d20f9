#include "screens/popup/PopupFactory.h"

#include <stdexcept>

#include "core/screens/ScreenLoader.h"
#include "core/model-view/CoreExtentions.h"
#include "engine/rx/AddTo.h"
#include "engine/ui/LayoutElement.h"
#include "screens/popup/PopupModel.h"
#include "screens/popup/PopupPresenter.h"
#include "screens/popup/PopupView.h"

namespace Project::Screens::Popup {

std::shared_ptr<Tavel::Core::IModel> PopupFactory::Instantiate(const PopupContext& context) {
    auto model = std::make_shared<Model::PopupModel>(context);
    auto* view = Tavel::Core::ScreenLoader::Load<View::PopupView>(View::PopupView::kPath,
                                                                  View::PopupView::kSortOrder);
    if (!view)
        throw std::runtime_error(std::string(View::PopupView::kPath) +
                                 " has no PopupView component");
    if (context.title) view->SetTitle(*context.title);
    for (const TextData& entry : context.texts) view->SetText(entry);
    for (const ButtonData& entry : context.buttons) view->SetButton(entry);

    if (context.disposeCallback) {
        Tavel::Core::SimpleSubject handle =
            model->OnDispose().Subscribe([callback = context.disposeCallback] { callback(); });
        model->disposables().emplace_back([handle]() mutable { handle.Dispose(); });
    }

    for (const engine::Ref<engine::Component>& entry : context.views) {
        if (!entry) throw std::runtime_error("Content view no longer exists.");
        if (!entry->GetComponent<engine::ui::LayoutElement>())
            throw std::runtime_error("Content needs LayoutElement.");
        view->SetContent(*entry);
    }

    // Any tap closes the popup. The subscription ends with the view's object; it holds the
    // model weakly so that a closed popup's model can go.
    std::weak_ptr<Model::PopupModel> weakModel = model;
    engine::AddTo(view->ButtonTapped().Subscribe([weakModel] {
        if (auto m = weakModel.lock()) m->Dispose();
    }),
                  *view);

    view->SetCloseButton(context.hasCloseButton, context.closeAction);
    if (context.toggleAction) view->SetToggle(*context.toggleAction);

    // One owner: the popup's object holds the presenter, which holds the model; the model's
    // disposables only refer back to the presenter. So a popup whose object goes by any means
    // (a tap, a scene change, the world's end) ends its model, the dispose callback runs, and
    // the model and presenter are released with the object, never kept by each other.
    auto presenter = std::make_shared<Presenter::PopupPresenter>(model, view);
    std::weak_ptr<Presenter::PopupPresenter> weakPresenter = presenter;
    model->disposables().emplace_back([weakPresenter] {
        if (auto p = weakPresenter.lock()) p->Dispose();
    });
    engine::AddTo(engine::Disposable([presenter] { presenter->Dispose(); }), *view);
    return model;
}

}  // namespace Project::Screens::Popup
