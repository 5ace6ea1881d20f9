#pragma once

#include "core/model-view/IModel.h"
#include "core/model-view/SimpleSubject.h"
#include "engine/scene/Component.h"

namespace Tavel::Core {

// Base of every screen and world object view: a component whose Dispose destroys its own scene
// object (with its children) and then fires OnDispose, so subscribers still find the object.
// Destroying the object by other means does not fire OnDispose; tie children to the view with
// engine::AddTo so that they end with its object.
class AbstractView : public engine::Component, public IModel {
public:
    SimpleSubject& OnDispose() override { return onDispose_; }
    bool disposed() const { return disposed_; }
    void Dispose() override;

private:
    SimpleSubject onDispose_;
    bool disposed_ = false;
};

}  // namespace Tavel::Core
