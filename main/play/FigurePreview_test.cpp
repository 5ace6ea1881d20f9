/*
 * Opens the figure preview at three picture shapes and checks it in pixels, muscle values and bone
 * rotations. Each size gets its own World: the screen size is set, the scene is opened and run for
 * a second, then Figures projects both skinned bodies through the main camera. It returns them
 * sorted from left to right, so the test can take the first as the one with muscles at 0 and the
 * second as the one at 100.
 */
#include "main/play/FigurePreview.h"

#include <algorithm>
#include <limits>
#include <vector>

#include <gtest/gtest.h>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/loop/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/Screen.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/runner/RunnerStats.h"
#include "game/runner/RunnerView.h"

namespace flexrun {
namespace {

using Project::Game::Runner::RunnerView;

struct Shown {
    RunnerView* runner;
    engine::SkinnedMeshRenderer* body;
    // The box starts inside out, so the first vertex replaces both corners.
    glm::vec2 min{std::numeric_limits<float>::max()}, max{std::numeric_limits<float>::lowest()};
};

// Each figure's deformed body as the camera sees it: its outline's box in pixels.
std::vector<Shown> Figures(engine::World& world) {
    std::vector<Shown> out;
    const engine::Camera& camera = *engine::Camera::main();
    for (RunnerView* runner : world.scene().FindObjectsOfType<RunnerView>()) {
        Shown s{runner, runner->GetComponentInChildren<engine::SkinnedMeshRenderer>()};
        std::vector<glm::vec3> positions, normals;
        s.body->BakeDrawnVertices(positions, normals);
        const glm::mat4 toWorld = s.body->transform().localToWorldMatrix();
        for (const glm::vec3& p : positions) {
            // The vertices are in the body's own space; w = 1 makes the matrix move them as
            // points, not directions, before the camera turns them into pixels.
            const glm::vec3 onScreen =
                camera.WorldToScreenPoint(glm::vec3(toWorld * glm::vec4(p, 1)));
            s.min = glm::min(s.min, glm::vec2(onScreen));
            s.max = glm::max(s.max, glm::vec2(onScreen));
        }
        out.push_back(s);
    }
    std::sort(out.begin(), out.end(),
              [](const Shown& a, const Shown& b) { return a.min.x < b.min.x; });
    return out;
}

// On a portrait phone screen, the README's landscape picture and a wide window alike, the thin
// figure stands whole on the left and the full one on the right, apart, in the same pose, each
// body in the shape of its muscles (not on its way there).
TEST(FigurePreview, ShowsTheFigureAtZeroAndAtHundredWholeSideBySideInOnePose) {
    for (const glm::ivec2 size :
         {glm::ivec2(540, 960), glm::ivec2(720, 640), glm::ivec2(1280, 480)}) {
        SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
        engine::World world;
        engine::Screen::Current().width = size.x;
        engine::Screen::Current().height = size.y;
        FigurePreview::Open();
        // At least one frame must pass before measuring, because the view is fitted in LateUpdate:
        // at 540x960 the aspect is 0.5625, so half the view's height grows from 1.2 to 1.25 /
        // 0.5625, about 2.22.
        world.Run(60, 1.0f / 60.0f);
        const std::vector<Shown> figures = Figures(world);
        ASSERT_EQ(figures.size(), 2u);
        const Shown& thin = figures[0];
        const Shown& full = figures[1];
        EXPECT_LT(thin.max.x, full.min.x) << "the two figures overlap";
        for (const Shown* s : {&thin, &full}) {
            EXPECT_GT(s->min.x, 0.0f);
            EXPECT_GT(s->min.y, 0.0f);
            EXPECT_LT(s->max.x, static_cast<float>(size.x));
            EXPECT_LT(s->max.y, static_cast<float>(size.y));
        }
        for (const Shown* s : {&thin, &full}) {
            const int value = s == &thin ? 0 : 100;
            for (const RunnerStats::MuscleData& m : s->runner->Stats().muscleDatas) {
                EXPECT_EQ(m.value, value) << m.shapeKey;
                const int shape = s->body->sharedMesh->GetBlendShapeIndex(m.shapeKey);
                ASSERT_GE(shape, 0) << m.shapeKey;
                // Half a point of tolerance still catches a shape on its way to the value: 99
                // fails for 100.
                EXPECT_NEAR(s->body->GetBlendShapeWeight(shape), value, 0.5f) << m.shapeKey;
            }
        }
        ASSERT_EQ(thin.body->bones.size(), full.body->bones.size());
        for (std::size_t b = 0; b < thin.body->bones.size(); ++b) {
            const glm::quat a = thin.body->bones[b]->transform().localRotation();
            const glm::quat c = full.body->bones[b]->transform().localRotation();
            // A quaternion and its negative are the same rotation, so the sign of the dot product
            // is dropped. The tolerance allows about half a degree between matching bones.
            EXPECT_NEAR(std::abs(glm::dot(a, c)), 1.0f, 1e-5f) << thin.body->bones[b]->name;
        }
    }
}

}  // namespace
}  // namespace flexrun
