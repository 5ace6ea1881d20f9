#include "core/model-view/AbstractModel.h"

namespace Tavel::Core {

void AbstractModel::Dispose() {
    if (disposed_) return;
    disposed_ = true;
    onDispose_.OnNext();
    // An entry may append further entries while it is disposed; they are disposed too.
    for (std::size_t i = 0; i < disposables_.size(); ++i) {
        engine::Disposable d = disposables_[i];
        d.Dispose();
    }
    disposables_.clear();
}

}  // namespace Tavel::Core
