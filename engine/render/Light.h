#pragma once

#include "engine/platform/Color.h"
#include "engine/scene/Component.h"

namespace engine {

enum class LightType { Directional };

// A directional light shining along its object's forward (+z) axis. The renderer uses the
// first light enabled (EnabledList<Light>); further lights are ignored.
class Light final : public Component {
public:
    LightType type = LightType::Directional;
    Color color = Color::white();
    float intensity = 1.0f;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
