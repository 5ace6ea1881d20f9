#pragma once

#include <functional>
#include <memory>

#include <glm/vec3.hpp>

#include "core/helper/Attributes.h"
#include "core/model-view/AbstractView.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"

namespace engine {
class Camera;
class GameObject;
class Texture2D;
}  // namespace engine

namespace Project::Game {

// The game's camera rig. The rig's own object follows a target (the player's runner) with a
// critically damped spring late in every frame and, while isCopyRotation is set, turns with
// it. A child camera (`cam`) sits at an offset and angle inside the rig; MoveCam blends that
// child's local placement towards a preset over time. ShakeCamera jolts the rig for a moment,
// and Capture renders the photo camera (`thePreviewCam`) once into a texture for the win
// screen.
class CameraView final : public Tavel::Core::AbstractView {
public:
    static constexpr const char* kPath = "Prefabs/Game/CameraView";

    // A placement of the child camera inside the rig: local position and local Euler angles
    // in degrees (pitch, yaw, roll).
    struct CamTransform {
        glm::vec3 pos{0.0f};
        glm::vec3 angle{0.0f};
    };

    // The rig most recently created, while it exists; nullptr otherwise. The win screen asks
    // it for the photo.
    static CameraView* Instance();

    // A copy of the rig's template under `parent` (nullptr: the scene's top level). Throws
    // engine::AssetError when the template is missing or has no CameraView on its root.
    static CameraView* Create(engine::GameObject* parent);
    static constexpr Tavel::Core::DontMissAttribute kCreateMarker{};

    // What the rig follows, position and rotation; nothing is followed while it is empty or
    // destroyed.
    engine::Ref<engine::GameObject> playerTransform;
    glm::vec3 velocity{0.0f};           // the follow spring's state, kept between frames
    float smoothTime = 0.1f;            // follow smoothing time, seconds
    engine::Ref<engine::Camera> cam;    // the child camera MoveCam moves; authored
    CamTransform defaultCamTrans;       // used at creation and by DefaultCam; authored
    CamTransform zoomCamTrans;          // used by ZoomCam and at the goal; authored
    float shakeDuration = 0.1f;         // shake budget at the start of a shake
    float shakeAmount = 0.2f;           // radius of the shake's random offset, world units
    float decreaseFactor = 0.3f;        // how fast the shake budget runs out, per second
    glm::vec3 originalPos{0.0f};        // the rig's position when the current shake began
    float currentShakeDuration = 0.0f;  // shake budget left
    // The photo camera; it renders into its own target texture, whose size is the photo's. Its
    // Camera is authored disabled, so that only Capture draws it, not every frame it is active.
    engine::Ref<engine::Camera> thePreviewCam;
    bool isRotate = false;       // spin about the rig's own up axis, 50 degrees a second
    bool isCopyRotation = true;  // copy the followed object's rotation

    // Follow `target` and copy its rotation. RemoveTarget stops following.
    void SetTarget(engine::GameObject* target);
    void RemoveTarget();
    // MoveCam to the default preset in 0.5 s / to the zoom preset in 1 s.
    void DefaultCam();
    void ZoomCam();
    // Blends the child camera's local position and each local Euler angle linearly from where
    // they are now to `des` over `duration` seconds of frame time. Angles are not wrapped: from
    // a yaw of 350 to 10 the camera turns through 340 degrees. A new move does not stop one
    // under way (the later one writes last each frame); a duration of 0 moves nothing.
    void MoveCam(const CamTransform& des, float duration);
    void StartRotate() { isRotate = true; }
    void StopRotate() { isRotate = false; }
    void StopCopyRotation() { isCopyRotation = false; }
    // Jolts the rig around its position for shakeDuration / decreaseFactor seconds, then puts
    // it back where it was.
    void ShakeCamera();
    // Activates the photo camera's object; at the end of this frame renders it once into a
    // new RGB texture the size of its target, and on the next frame hands the texture to
    // `callback` (which then owns it) and deactivates the photo camera's object again.
    void Capture(std::function<void(std::shared_ptr<engine::Texture2D>)> callback);

    void Awake() override;
    void LateUpdate() override;

private:
    engine::Routine MoveRoutine(CamTransform des, float duration);
    engine::Routine ShakeRoutine();
    engine::Routine CaptureRoutine(
        std::function<void(std::shared_ptr<engine::Texture2D>)> callback);
};

}  // namespace Project::Game
