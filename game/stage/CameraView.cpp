/*
 * Moves a camera rig along two paths that run side by side: LateUpdate steps the rig's own
 * transform after its target, while coroutines do the timed work of blending the child camera,
 * shaking the rig and taking a photo. The public methods mostly start a coroutine or change a
 * field that the next LateUpdate reads. Awake has to run before Instance can return a rig, because
 * it enters the rig in the per-process state. Follow and shake both write the rig's position,
 * whereas a blend touches only the child's local placement and so adds to either.
 */
#include "game/stage/CameraView.h"

#include <algorithm>
#include <string>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/assets/Assets.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"
#include "engine/platform/Log.h"
#include "engine/platform/ProcessState.h"
#include "engine/platform/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace Project::Game {

void ReadFields(CameraView::CamTransform& t, engine::FieldReader& r) {
    r.Read("pos", t.pos).Read("angle", t.angle);
}

namespace {

const engine::ComponentRegistrar<CameraView> registrar("CameraView", [](CameraView& c,
                                                                        engine::FieldReader& r) {
    r.Read("playerTransform", c.playerTransform)
        .Read("smoothTime", c.smoothTime)
        .Read("cam", c.cam)
        .Read("defaultCamTrans", c.defaultCamTrans)
        .Read("zoomCamTrans", c.zoomCamTrans)
        .Read("shakeDuration", c.shakeDuration)
        .Read("shakeAmount", c.shakeAmount)
        .Read("decreaseFactor", c.decreaseFactor)
        .Read("originalPos", c.originalPos)
        .Read("thePreviewCam", c.thePreviewCam);
});

struct CameraViewState {
    engine::Ref<CameraView> instance;
};

CameraViewState& State() {
    return engine::ProcessState::Current().Get<CameraViewState>();
}

// One step of the critically damped follow spring, as a smoothing camera does it: no speed
// limit, and never past the target.
glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity,
                     float smoothTime, float dt) {
    // The floor keeps omega finite: a smoothTime of 0 is treated as 0.0001, which gives an omega
    // of 20000.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const glm::vec3 change = current - target;
    const glm::vec3 temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    glm::vec3 output = target + (change + temp) * e;
    // A positive dot product means the output lies beyond the target as seen from the start: going
    // from 0 to 1, an output of 1.1 gives 1 * 0.1. Velocity is cleared too, or the next step would
    // carry on past the target.
    if (glm::dot(target - current, output - target) > 0.0f) {
        output = target;
        velocity = glm::vec3(0.0f);
    }
    return output;
}

}  // namespace

CameraView* CameraView::Instance() {
    return State().instance.get();
}

CameraView* CameraView::Create(engine::GameObject* parent) {
    auto* view = engine::InstantiateTemplate<CameraView>(kPath, parent);
    return view;
}

void CameraView::Awake() {
    State().instance = this;
    MoveCam(defaultCamTrans, 0.5f);
    if (thePreviewCam) thePreviewCam->gameObject().SetActive(false);
}

void CameraView::SetTarget(engine::GameObject* target) {
    playerTransform = target;
    // Undoes an earlier StopCopyRotation; a spin begun with StartRotate still takes precedence in
    // LateUpdate.
    isCopyRotation = true;
}

void CameraView::RemoveTarget() {
    playerTransform.reset();
}

void CameraView::DefaultCam() {
    MoveCam(defaultCamTrans, 0.5f);
}

void CameraView::ZoomCam() {
    MoveCam(zoomCamTrans, 1.0f);
}

void CameraView::MoveCam(const CamTransform& des, float duration) {
    StartCoroutine(MoveRoutine(des, duration));
}

void CameraView::ShakeCamera() {
    StartCoroutine(ShakeRoutine());
}

void CameraView::Capture(std::function<void(std::shared_ptr<engine::Texture2D>)> callback) {
    // On this path the callback is not called, so a caller must not depend on it to continue.
    if (!thePreviewCam) {
        engine::Log::Error(gameObject().Path() + ": CameraView has no preview camera to capture");
        return;
    }
    thePreviewCam->gameObject().SetActive(true);
    // This frame draws the photo from the preview camera at its end, and the screen shows the
    // scene as the last frame drew it: one frame of the scene held at the moment of the snap,
    // which no one sees, and one scene drawn in the frame instead of two.
    engine::Graphics::Current().backend->KeepSceneOnce();
    StartCoroutine(CaptureRoutine(std::move(callback)));
}

void CameraView::LateUpdate() {
    // Without a target the rig does not spin either, even when isRotate is set.
    if (!playerTransform) return;
    const engine::Transform& target = playerTransform->transform();
    engine::Transform& rig = transform();
    const float dt = engine::Time::deltaTime();
    rig.SetPosition(SmoothDamp(rig.position(), target.position(), velocity, smoothTime, dt));
    if (isRotate) {
        rig.SetRotation(rig.rotation() *
                        glm::angleAxis(glm::radians(50.0f * dt), glm::vec3(0.0f, 1.0f, 0.0f)));
    } else if (isCopyRotation) {
        rig.SetRotation(target.rotation());
    }
}

// The preset is taken by value so that the coroutine's frame owns it; a reference to MoveCam's
// argument might not outlive the first suspension.
engine::Routine CameraView::MoveRoutine(CamTransform des, float duration) {
    if (!cam) co_return;
    // The move keeps to the camera it began with even if cam is reassigned midway, and the check
    // inside the loop ends it if that camera goes away.
    const engine::Ref<engine::Camera> camera = cam;
    const glm::vec3 startPos = camera->transform().localPosition();
    const glm::vec3 startAngle = camera->transform().localEulerAngles();
    float elapsed = 0.0f;
    while (elapsed < duration) {
        if (!camera) co_return;
        elapsed += engine::Time::deltaTime();
        // Clamping makes the last step land on the preset instead of overshooting. With a duration
        // of 0.5 and frames of 0.2 s, s runs 0.4, 0.8, then 1 rather than 1.2.
        const float s = std::clamp(elapsed / duration, 0.0f, 1.0f);
        engine::Transform& t = camera->transform();
        t.SetLocalPosition(startPos + (des.pos - startPos) * s);
        // Each angle on its own, without wrapping to the shorter way round.
        t.SetLocalEulerAngles(startAngle + (des.angle - startAngle) * s);
        co_await engine::WaitForNextFrame{};
    }
    co_await engine::WaitForNextFrame{};
}

engine::Routine CameraView::ShakeRoutine() {
    originalPos = transform().position();
    currentShakeDuration = shakeDuration;
    while (currentShakeDuration > 0.0f) {
        // Each offset is taken from originalPos, not from the current position, so the jolts do
        // not add up into a drift.
        transform().SetPosition(originalPos + engine::Random::insideUnitSphere() * shakeAmount);
        // The loop ends only if decreaseFactor is above zero. With the default values and frames
        // of 0.02 s, each step takes 0.006 from a budget of 0.1, so the shake lasts 17 steps.
        currentShakeDuration -= engine::Time::deltaTime() * decreaseFactor;
        co_await engine::WaitForNextFrame{};
    }
    transform().SetPosition(originalPos);
}

engine::Routine CameraView::CaptureRoutine(
    std::function<void(std::shared_ptr<engine::Texture2D>)> callback) {
    co_await engine::WaitForEndOfFrame{};
    std::shared_ptr<engine::Texture2D> photo;
    // The camera may have been destroyed while the routine was suspended; photo then stays null,
    // and the callback below still runs and receives that null.
    if (thePreviewCam) {
        engine::Camera& camera = *thePreviewCam;
        engine::RenderTexture* previous = engine::RenderTexture::active();
        engine::RenderTexture* target = camera.targetTexture.get();
        if (!target)
            engine::Log::Warning(gameObject().Path() +
                                 ": the preview camera has no target texture; the photo is "
                                 "taken from the screen");
        // ReadPixels copies from the active render target, so this one must stay active until the
        // pixels have been read.
        engine::RenderTexture::SetActive(target);
        camera.Render();
        const glm::ivec2 size = camera.pixelSize();
        photo = std::make_shared<engine::Texture2D>(size.x, size.y, engine::TextureFormat::RGB24,
                                                    false, true);
        photo->ReadPixels({0, 0, size.x, size.y}, 0, 0);
        photo->Apply();
        // Uploaded in this frame, whose scene is kept, rather than in the busy one that
        // first shows it.
        engine::Graphics::Current().backend->PrepareTexture(*photo);
        engine::RenderTexture::SetActive(previous);
        // The photo has its own copy, and the preview is off until the next stage's: its
        // target (colour and depth, 2.6 MB at 512 x 640) goes until then.
        if (target) target->Release();
    }
    co_await engine::WaitForNextFrame{};
    // The check matters because calling an empty std::function throws. The preview camera is
    // tested again afterwards, since it may have gone during the wait or in the callback.
    if (callback) callback(std::move(photo));
    if (thePreviewCam) thePreviewCam->gameObject().SetActive(false);
}

}  // namespace Project::Game
