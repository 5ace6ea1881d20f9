#pragma once

#include "engine/platform/Color.h"

namespace engine {

// Scene-wide look: ambient light, linear fog and the sky gradient skybox cameras clear to.
// Lives in the current World (RenderSettings::Current()), so each test starts with defaults.
struct RenderSettings {
    Color ambientLight{0.46f, 0.5f, 0.58f, 1.0f};
    bool fog = true;
    Color fogColor{0.72f, 0.90f, 0.96f, 1.0f};
    float fogStartDistance = 40.0f;
    float fogEndDistance = 120.0f;
    Color skyTop{0.38f, 0.68f, 0.95f, 1.0f};
    Color skyHorizon{0.72f, 0.90f, 0.96f, 1.0f};

    static RenderSettings& Current();
};

}  // namespace engine
