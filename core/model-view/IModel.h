#pragma once

#include <memory>

#include "core/model-view/SimpleSubject.h"
#include "engine/rx/Disposable.h"

namespace Tavel::Core {

// A disposable that announces its disposal. Screens are handed around as IModel.
class IModel : public engine::IDisposable {
public:
    virtual SimpleSubject& OnDispose() = 0;
};

class AbstractModel;

// A factory of modal models. Nothing implements it yet; kept for the screens to come.
class IModalFactory {
public:
    virtual ~IModalFactory() = default;
    virtual std::shared_ptr<AbstractModel> Instantiate() = 0;
};

}  // namespace Tavel::Core
