#pragma once

#include "engine/platform/Color.h"
#include "engine/scene/Component.h"

namespace engine {

enum class LightType { Directional };

// A directional light shining along its object's forward (+z) axis. The renderer uses the
// first enabled one; further lights are ignored.
class Light final : public Component {
public:
    LightType type = LightType::Directional;
    Color color = Color::white();
    float intensity = 1.0f;
};

}  // namespace engine
