/*
 * Builds the popup's model without reading the context passed in.
 */
#include "screens/popup/PopupModel.h"

namespace Project::Screens::Popup::Model {

PopupModel::PopupModel(const PopupContext& /*context*/) {}

}  // namespace Project::Screens::Popup::Model
