#include "engine/rx/AddTo.h"

namespace engine {

void DisposeOnDestroy::OnDestroy() {
    // Disposal may tie further items to this object; run until none is left.
    while (!items_.empty()) {
        auto items = std::move(items_);
        items_.clear();
        for (auto& d : items) d.Dispose();
    }
}

Disposable AddTo(Disposable d, GameObject& owner) {
    if (!owner.IsAlive()) {
        d.Dispose();
        return d;
    }
    auto* holder = owner.GetComponent<DisposeOnDestroy>();
    if (!holder) holder = owner.AddComponent<DisposeOnDestroy>();
    holder->Add(d);
    return d;
}

Disposable AddTo(Disposable d, const Component& owner) { return AddTo(std::move(d), owner.gameObject()); }

}  // namespace engine
