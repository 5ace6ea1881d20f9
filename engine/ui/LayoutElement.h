#pragma once

#include "engine/scene/Component.h"

namespace engine::ui {

// Size hints of one element for the layout group above it. A negative value means "not set":
// the element's own content (a text, a nested group) decides, or 0.
class LayoutElement final : public Component {
public:
    bool ignoreLayout = false;
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    // Share of the room left over after preferred sizes, relative to the siblings' shares.
    float flexibleWidth = -1, flexibleHeight = -1;
};

}  // namespace engine::ui
