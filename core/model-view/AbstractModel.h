#pragma once

#include <vector>

#include "core/model-view/IModel.h"
#include "core/model-view/SimpleSubject.h"
#include "engine/rx/Disposable.h"

namespace Tavel::Core {

// Base of plain models. Dispose runs once: it fires OnDispose, then disposes `disposables` in
// the order appended and clears the list. Models are owned through std::shared_ptr.
class AbstractModel : public IModel {
public:
    ~AbstractModel() override = default;

    SimpleSubject& OnDispose() override { return onDispose_; }
    // Anyone may append; disposed after the OnDispose subscribers.
    std::vector<engine::Disposable>& disposables() { return disposables_; }
    bool disposed() const { return disposed_; }

    void Dispose() override;

protected:
    AbstractModel() = default;

private:
    SimpleSubject onDispose_;
    std::vector<engine::Disposable> disposables_;
    bool disposed_ = false;
};

}  // namespace Tavel::Core
