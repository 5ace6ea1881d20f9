/*
 * Disposing a view sets its flag first, so a subscriber calling Dispose again returns at once.
 */
#include "core/model-view/AbstractView.h"

#include "engine/scene/GameObject.h"

namespace Tavel::Core {

void AbstractView::Dispose() {
    if (disposed_) return;
    disposed_ = true;
    if (IsAlive() && !IsDestroyPending()) engine::Destroy(&gameObject());
    onDispose_.OnNext();
}

}  // namespace Tavel::Core
