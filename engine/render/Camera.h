#pragma once

#include <memory>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/platform/Color.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Component.h"

namespace engine {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

// A view of the scene. The renderer draws every enabled camera each frame, those with a
// target texture first, then the screen cameras in ascending `depth`. The frame is left-handed
// (x right, y up, the camera looks along its +z), so +x shows on the right of the picture.
class Camera final : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view's height in world units
    // Skybox draws the sky gradient of RenderSettings.
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    float depth = 0.0f;
    // Layers drawn: bit i set draws objects whose layer is i.
    unsigned cullingMask = ~0u;
    // Renders into this picture instead of the screen when set.
    std::shared_ptr<RenderTexture> targetTexture;

    // The enabled camera tagged "MainCamera", else the first camera enabled; nullptr if none.
    // Cached: found again only when a camera is enabled or disabled, or the cached one's tag
    // changes, so calling it every frame costs a comparison.
    static Camera* main();
    // Renders this camera now into its target (or the screen), whatever its enabled state.
    void Render();

    // Pixel size of what this camera draws into.
    glm::ivec2 pixelSize() const;
    float aspect() const;
    glm::mat4 worldToCameraMatrix() const;
    glm::mat4 projectionMatrix() const;
    // World point to pixels (x right, y up from the lower-left) and depth in world units.
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    // Pixel position and distance in front of the camera to a world point.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
