#pragma once

#include "engine/scene/Component.h"

namespace flexrun {

// Lets desktop players steer with the arrow keys or A and D: while a key is held, the stage's
// drag controller receives the drag a finger moving at a steady pace would make, so the first
// press starts the run exactly as the first horizontal drag does, and lanes follow the same
// rule as for pointers.
class KeySteering final : public engine::Component {
public:
    static constexpr float kLanesPerSecond = 6.0f;

    void Update() override;
};

}  // namespace flexrun
