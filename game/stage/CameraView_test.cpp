#include "game/stage/CameraView.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/assets/Prefab.h"
#include "engine/loop/World.h"
#include "engine/platform/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tweens.h"
#include "game/course/CarpetView.h"
#include "game/course/GoalCarpet.h"
#include "game/course/PropBlocks.h"
#include "game/runner/RunnerView.h"

namespace {

using Project::Game::CameraView;
constexpr float kDt = 0.1f;

void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A rig built in code with a child camera and a photo camera rendering into a 64 x 48 target.
struct Rig {
    engine::World world;
    CameraView* view = nullptr;
    engine::Camera* cam = nullptr;
    engine::Camera* preview = nullptr;

    Rig() {
        world.Step(kDt);  // calls made between frames then see a frame time of kDt
        auto* root = engine::GameObject::Create("CameraView");
        cam = engine::GameObject::Create("Main Camera", root)->AddComponent<engine::Camera>();
        auto* photo = engine::GameObject::Create("PreviewCamera", root);
        preview = photo->AddComponent<engine::Camera>();
        preview->targetTexture = std::make_shared<engine::RenderTexture>(64, 48);
        view = root->AddComponent<CameraView>();
        view->cam = cam;
        view->thePreviewCam = preview;
    }
    engine::Transform& rig() { return view->transform(); }
};

TEST(CameraView, TemplateFramesTheRunnerAndHidesThePhotoCamera) {
    engine::World world;
    CameraView* view = CameraView::Create(nullptr);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(CameraView::Instance(), view);
    ASSERT_TRUE(view->cam);
    ASSERT_TRUE(view->thePreviewCam);
    EXPECT_FALSE(view->thePreviewCam->gameObject().activeSelf());
    // A chase camera: behind and above the rig, looking down at it.
    const CameraView::CamTransform& preset = view->defaultCamTrans;
    EXPECT_LT(preset.pos.z, 0.0f);
    EXPECT_GT(preset.pos.y, 0.0f);
    EXPECT_GT(preset.angle.x, 0.0f);
    world.Run(10, kDt);
    ExpectNear(view->cam->transform().localPosition(), preset.pos);
    // The zoom preset is closer.
    EXPECT_LT(glm::length(view->zoomCamTrans.pos), glm::length(preset.pos));
    ASSERT_TRUE(view->thePreviewCam->targetTexture);
    EXPECT_EQ(view->thePreviewCam->targetTexture->width(), 512);
    EXPECT_EQ(view->thePreviewCam->targetTexture->height(), 640);

    // The newest rig is the instance; a destroyed one is not.
    CameraView* second = CameraView::Create(nullptr);
    EXPECT_EQ(CameraView::Instance(), second);
    engine::DestroyImmediate(&second->gameObject());
    EXPECT_EQ(CameraView::Instance(), nullptr);
}

// The radius around the eye that holds the camera's near plane: nothing may come this close.
float NearPlaneReach(const engine::Camera& camera, float aspect) {
    const float h = camera.nearClipPlane * std::tan(glm::radians(camera.fieldOfView) * 0.5f);
    return std::sqrt(camera.nearClipPlane * camera.nearClipPlane + h * h * (1 + aspect * aspect));
}

float DistanceToBox(const glm::vec3& p, const glm::vec3& lo, const glm::vec3& hi) {
    const glm::vec3 outside = glm::max(glm::max(lo - p, p - hi), glm::vec3(0.0f));
    return glm::length(outside);
}

// The goal zoom, as the stage plays it with the shipped templates: the runner reaches the
// goal at top speed, walks onto the carpet in one second to each spot a score can reach, then
// the rig stops turning and the camera blends to the zoom preset. No frame brings the camera's
// near plane into the arch, and once the zoom has begun the camera stays on the runner's side
// of the arch, never behind it.
TEST(CameraView, TheGoalZoomNeverEntersOrHidesBehindTheArch) {
    constexpr float kFrame = 1.0f / 30.0f;
    constexpr float kRunSpeed = 9.0f;  // world units a second at the runner's top speed
    constexpr float kAspect = 540.0f / 960.0f;
    for (int spot = 0; spot < 10; ++spot) {
        SCOPED_TRACE("carpet spot " + std::to_string(spot + 1));
        engine::World world;
        auto goalTemplate = engine::Assets::Load<engine::Prefab>("Prefabs/Game/Stage/goal");
        ASSERT_TRUE(goalTemplate);
        engine::GameObject* goal = engine::Instantiate(*goalTemplate);
        auto* arch = goal->GetComponent<PropBlocks>();
        ASSERT_NE(arch, nullptr);
        ASSERT_FALSE(arch->blocks.empty());
        float archFront = -1e9f;  // the face of the arch's standing parts towards the carpet
        for (const PropBlocks::Block& b : arch->blocks)
            if (b.size.y > 0.1f) archFront = std::max(archFront, b.center.z + b.size.z * 0.5f);

        auto* carpet = Project::Game::Course::CarpetView::Create(nullptr);
        PlaceCarpetAtGoal(carpet->transform(), glm::vec3(0.0f), glm::vec3(0.0f));
        const float m = static_cast<float>(carpet->pieces.size() - 1);
        const glm::vec3 target = carpet->GetPosition((static_cast<float>(spot) + 0.5f) / m);

        CameraView* rig = CameraView::Create(nullptr);
        auto* runner = engine::GameObject::Create("Runner");
        runner->transform().SetPosition({0, 0, -3.0f * kRunSpeed});
        rig->transform().SetPosition(runner->transform().position());
        rig->SetTarget(runner);
        const float reach = NearPlaneReach(*rig->cam, kAspect);
        bool zooming = false, walked = false;
        // Up to the goal at top speed, then the walk and the zoom.
        while (runner->transform().position().z < 0.0f) {
            const glm::vec3 p = runner->transform().position();
            runner->transform().SetPosition({0, 0, std::min(0.0f, p.z + kRunSpeed * kFrame)});
            world.Step(kFrame);
        }
        engine::Tweens::Move(runner->transform(), target, 1.0f)
            .SetEase(engine::Ease::Linear)
            .OnComplete([&] {
                walked = true;
                rig->isCopyRotation = false;
                rig->MoveCam(rig->zoomCamTrans, 1.0f);
            });
        for (int frame = 0; frame < 90; ++frame) {
            world.Step(kFrame);
            zooming = zooming || walked;
            const glm::vec3 eye = rig->cam->transform().position();
            for (const PropBlocks::Block& b : arch->blocks)
                ASSERT_GT(DistanceToBox(eye, b.center - b.size * 0.5f, b.center + b.size * 0.5f),
                          reach)
                    << "frame " << frame << ": the camera at (" << eye.x << ", " << eye.y
                    << ", " << eye.z << ") cuts into the arch";
            if (zooming) {
                ASSERT_GT(eye.z, archFront + reach)
                    << "frame " << frame << ": the camera is behind the arch";
            }
        }
        EXPECT_TRUE(walked);
    }
}

// The chase camera frames the runner at a fifth to a quarter of the screen's height.
TEST(CameraView, TheChaseCameraFramesTheRunnerAtAFifthToAQuarterOfTheScreen) {
    engine::World world;
    CameraView* rig = CameraView::Create(nullptr);
    auto* runner = Project::Game::Runner::RunnerView::CreateAt(1, nullptr);
    ASSERT_NE(runner, nullptr);
    rig->SetTarget(&runner->gameObject());
    world.Run(30, 1.0f / 30.0f);
    auto* body = runner->GetComponentInChildren<engine::SkinnedMeshRenderer>();
    ASSERT_NE(body, nullptr);
    ASSERT_TRUE(body->sharedMesh);
    // The figure's own mesh, not the renderer's padded culling bounds.
    const engine::Bounds bounds =
        body->sharedMesh->bounds().Transformed(body->transform().localToWorldMatrix());
    const glm::vec3 feet = rig->cam->WorldToScreenPoint(
        {bounds.center.x, bounds.min().y, bounds.center.z});
    const glm::vec3 head = rig->cam->WorldToScreenPoint(
        {bounds.center.x, bounds.max().y, bounds.center.z});
    const float share = (head.y - feet.y) / static_cast<float>(rig->cam->pixelSize().y);
    EXPECT_GE(share, 0.19f);
    EXPECT_LE(share, 0.26f);
    // Below the middle of the screen, so the road ahead stays in view.
    EXPECT_LT(head.y, 0.6f * static_cast<float>(rig->cam->pixelSize().y));
}

TEST(CameraView, WithoutATargetTheRigNeitherMovesNorTurns) {
    Rig r;
    r.view->isRotate = true;
    r.rig().SetPosition({1, 2, 3});
    r.world.Run(5, kDt);
    ExpectNear(r.rig().position(), {1, 2, 3});
    ExpectNear(r.rig().eulerAngles(), {0, 0, 0});

    // A target that was destroyed counts as none.
    auto* target = engine::GameObject::Create("Runner");
    target->transform().SetPosition({0, 0, 20});
    r.view->SetTarget(target);
    engine::DestroyImmediate(target);
    r.world.Run(5, kDt);
    ExpectNear(r.rig().position(), {1, 2, 3});
}

TEST(CameraView, FollowsWithTheSpringAndCopiesOrSpinsRotation) {
    Rig r;
    auto* target = engine::GameObject::Create("Runner");
    target->transform().SetPosition({0, 0, 10});
    target->transform().SetEulerAngles({0, 30, 0});
    r.view->SetTarget(target);
    EXPECT_TRUE(r.view->isCopyRotation);

    // One step of the critically damped spring with smoothTime 0.1 and dt 0.1:
    // omega 20, x 2, e = 1 / 6.8; output = 10 + (-10 - 20) / 6.8.
    r.world.Step(kDt);
    EXPECT_NEAR(r.rig().position().z, 10.0f - 30.0f / 6.8f, 1e-3f);
    EXPECT_NEAR(r.view->velocity.z, 400.0f / 6.8f, 1e-2f);
    EXPECT_NEAR(r.rig().eulerAngles().y, 30.0f, 1e-3f);

    // It settles on the target and never passes it.
    for (int i = 0; i < 30; ++i) {
        r.world.Step(kDt);
        EXPECT_LE(r.rig().position().z, 10.0f + 1e-4f);
    }
    ExpectNear(r.rig().position(), {0, 0, 10});

    // isRotate wins over isCopyRotation: 50 degrees a second about the rig's own up axis.
    r.view->isRotate = true;
    r.world.Step(kDt);
    EXPECT_NEAR(r.rig().eulerAngles().y, 35.0f, 1e-2f);

    // With neither, the rotation is left alone.
    r.view->isRotate = false;
    r.view->StopCopyRotation();
    target->transform().SetEulerAngles({0, 90, 0});
    r.world.Step(kDt);
    EXPECT_NEAR(r.rig().eulerAngles().y, 35.0f, 1e-2f);
}

TEST(CameraView, MoveCamBlendsInEqualStepsFromTheFirstFrame) {
    Rig r;
    engine::Transform& cam = r.cam->transform();
    cam.SetLocalPosition({0, 0, 0});
    r.view->MoveCam({{0, 10, -20}, {30, 0, 0}}, 0.5f);
    // The first step runs at once; 0.5 s in frames of 0.1 s gives 20% a step.
    const float expected[] = {0.2f, 0.4f, 0.6f, 0.8f, 1.0f, 1.0f};
    for (float share : expected) {
        ExpectNear(cam.localPosition(), glm::vec3(0, 10, -20) * share);
        EXPECT_NEAR(cam.localEulerAngles().x, 30.0f * share, 1e-2f);
        r.world.Step(kDt);
    }

    // A duration of 0 moves nothing.
    r.view->MoveCam({{5, 5, 5}, {0, 0, 0}}, 0.0f);
    r.world.Run(3, kDt);
    ExpectNear(cam.localPosition(), {0, 10, -20});
}

TEST(CameraView, MoveCamBlendsEachAngleWithoutWrapping) {
    Rig r;
    engine::Transform& cam = r.cam->transform();
    cam.SetLocalEulerAngles({0, 350, 0});
    r.view->MoveCam({{0, 0, 0}, {0, 10, 0}}, 1.0f);
    // From 350 to 10 the long way round: 34 degrees down per tenth.
    EXPECT_NEAR(cam.localEulerAngles().y, 316.0f, 1e-2f);
    r.world.Run(3, kDt);
    EXPECT_NEAR(cam.localEulerAngles().y, 214.0f, 1e-2f);
    r.world.Run(6, kDt);
    EXPECT_NEAR(cam.localEulerAngles().y, 10.0f, 1e-2f);
}

TEST(CameraView, ShakeJoltsTheRigAndPutsItBack) {
    Rig r;
    engine::Random::InitState(7);
    r.rig().SetPosition({2, 3, 4});
    r.view->ShakeCamera();
    EXPECT_EQ(r.view->originalPos, glm::vec3(2, 3, 4));
    EXPECT_LE(glm::length(r.rig().position() - glm::vec3(2, 3, 4)), r.view->shakeAmount + 1e-5f);
    // 0.1 of budget at 0.3 per second: jolts at once and on three frames of 0.1 s, then back.
    bool moved = r.rig().position() != glm::vec3(2, 3, 4);
    for (int i = 0; i < 2; ++i) {
        r.world.Step(kDt);
        EXPECT_GT(r.view->currentShakeDuration, 0.0f);
        moved = moved || r.rig().position() != glm::vec3(2, 3, 4);
    }
    EXPECT_TRUE(moved);
    r.world.Step(kDt);
    EXPECT_LE(r.view->currentShakeDuration, 0.0f);
    r.world.Step(kDt);
    EXPECT_EQ(r.rig().position(), glm::vec3(2, 3, 4));
    r.world.Run(3, kDt);
    EXPECT_EQ(r.rig().position(), glm::vec3(2, 3, 4));
}

TEST(CameraView, CaptureHandsOverAPhotoTheSizeOfTheTargetOnTheNextFrame) {
    Rig r;
    r.view->Awake();  // as at creation: the photo camera starts hidden
    EXPECT_FALSE(r.preview->gameObject().activeSelf());

    std::shared_ptr<engine::Texture2D> photo;
    int calls = 0;
    r.view->Capture([&](std::shared_ptr<engine::Texture2D> t) {
        ++calls;
        photo = std::move(t);
    });
    EXPECT_TRUE(r.preview->gameObject().activeSelf());
    r.world.Step(kDt);  // rendered at the end of this frame
    EXPECT_EQ(calls, 0);
    r.world.Step(kDt);
    ASSERT_EQ(calls, 1);
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->width(), 64);
    EXPECT_EQ(photo->height(), 48);
    EXPECT_EQ(photo->format(), engine::TextureFormat::RGB24);
    EXPECT_FALSE(r.preview->gameObject().activeSelf());
    EXPECT_EQ(engine::RenderTexture::active(), nullptr);  // the screen is active again

    // Without a callback the photo camera is still put away.
    r.view->Capture(nullptr);
    r.world.Run(2, kDt);
    EXPECT_FALSE(r.preview->gameObject().activeSelf());
}

}  // namespace
