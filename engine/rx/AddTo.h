#pragma once

#include <vector>

#include "engine/rx/Disposable.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {

// Hidden helper component that disposes what was tied to its object when the object is
// destroyed. Added on first use by AddTo.
class DisposeOnDestroy final : public Component {
public:
    void Add(Disposable d) { items_.push_back(std::move(d)); }
    void OnDestroy() override;

private:
    std::vector<Disposable> items_;
};

// Ties `d` to the owner's scene object: it is disposed when that object is destroyed (and at
// once when the object no longer exists). Returns `d` so that a call chains at creation.
Disposable AddTo(Disposable d, GameObject& owner);
Disposable AddTo(Disposable d, const Component& owner);

}  // namespace engine
