#pragma once

#include "core/model-view/AbstractModel.h"
#include "screens/popup/PopupContext.h"

namespace Project::Screens::Popup::Model {

// The popup's model: the lifetime the view and the caller share. It keeps nothing of the
// context it is built from.
class PopupModel final : public Tavel::Core::AbstractModel {
public:
    explicit PopupModel(const PopupContext& context);
};

}  // namespace Project::Screens::Popup::Model
