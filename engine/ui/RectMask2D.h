#pragma once

#include "engine/scene/Component.h"

namespace engine::ui {

// Clips everything below its object to its rectangle (the screen-aligned box of it): drawn
// pixels outside are cut and pointer events there pass through.
class RectMask2D final : public Component {};

}  // namespace engine::ui
