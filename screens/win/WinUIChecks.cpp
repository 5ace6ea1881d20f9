#include "screens/win/WinUIChecks.h"

#include "core/helper/QuickChecks.h"
#include "engine/rx/AddTo.h"
#include "engine/scene/GameObject.h"
#include "screens/win/WinUIFactory.h"
#include "screens/win/WinUIView.h"

namespace Check::Screens::WinUI {

namespace {
const Tavel::Core::QuickCheckRegistrar registrar("win", &WinUIChecks::Check, 3);
}

void WinUIChecks::Check() {
    // A bare statistics component on an object of its own, belonging to no figure.
    auto* holder = engine::GameObject::Create("PreviewStats");
    auto* stats = holder->AddComponent<RunnerStats>();
    using Project::Screens::WinUI::WinUIContext;
    auto* screen = Project::Screens::WinUI::WinUIFactory::Instantiate(WinUIContext(stats));
    // The holder goes with the screen: it is one of the screen's objects.
    if (auto* view = dynamic_cast<Project::Screens::WinUI::View::WinUIView*>(screen))
        holder->SetParent(&view->gameObject(), false);
}

}  // namespace Check::Screens::WinUI
