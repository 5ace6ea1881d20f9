#include "game/stage/CameraView.h"

#include <memory>

#include <gtest/gtest.h>

#include "engine/loop/World.h"
#include "engine/platform/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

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
