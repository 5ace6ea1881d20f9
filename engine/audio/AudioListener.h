#pragma once

#include "engine/scene/Component.h"

namespace engine {

// The point the app hears from: its object's position and rotation. The most recently
// enabled listener is used; with none, the listener sits at the origin facing +z. It also
// pauses the device's sources while the app is in the background.
class AudioListener final : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
    void OnApplicationPause(bool paused) override;

private:
    bool registered_ = false;
};

}  // namespace engine
