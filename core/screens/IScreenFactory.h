#pragma once

#include "core/model-view/IModel.h"

namespace Tavel::Core {

// A screen as ScreenManager navigates it.
class IScreenFactory {
public:
    virtual ~IScreenFactory() = default;
    // Whether the screen is remembered on the manager's history.
    virtual bool History() const = 0;
    // Creates the screen.
    virtual IModel* Instantiate() = 0;
};

}  // namespace Tavel::Core
