/*
 * Builds whole stages through the stage factory and checks what reaches the screen. One test draws
 * a stage offscreen and counts its triangles; the other steers a runner into gates and compares
 * two screen rectangles, using only the camera's projection and the canvas scale, with no drawing
 * surface.
 */
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "engine/loop/World.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/TextMesh.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/RenderSurface.h"
#include "game/stage/StageContext.h"
#include "game/stage/StageFactory.h"
#include "game/stage/CameraView.h"
#include "game/stage/StageView.h"
#include "game/stage/gates/GateView.h"
#include "game/runner/RunnerView.h"
#include "game/runner/ScreenAnchor.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace {

// A whole stage drawn through its chase camera stays within the frame's triangle budget.
TEST(StageRender, DrawsTheStageWithinTheTriangleBudget) {
    engine::World world;
    std::string why;
    auto surface = engine::OffscreenSurface::Create(world, {540, 960}, &why);
    // A machine that cannot give an offscreen context skips the test instead of failing it.
    if (!surface) GTEST_SKIP() << "no offscreen GL context: " << why;
    // Capturing starts before the stage is built, so errors logged during the build count too.
    engine::LogCapture log;
    Project::Game::Stage::StageFactory::Instantiate(Project::Game::Stage::StageContext(18));
    world.Run(10, 1.0f / 30.0f);
    for (const engine::LogLine& line : log.Lines())
        EXPECT_NE(line.level, engine::LogLevel::Error) << line.message;
    // The lower bound fails a nearly empty picture, which the upper bound alone would accept.
    EXPECT_GT(surface->renderer().trianglesDrawn(), 3000u);
    EXPECT_LT(surface->renderer().trianglesDrawn(), 25000u);
}

// A screen rectangle grown point by point. It starts inverted, so the first Add sets both corners
// to that point, and a rectangle with no points overlaps nothing.
struct ScreenRect {
    glm::vec2 lo{1e9f}, hi{-1e9f};
    void Add(glm::vec2 p) { lo = glm::min(lo, p), hi = glm::max(hi, p); }
    bool Overlaps(const ScreenRect& o) const {
        // The comparisons are strict, so touching edges do not overlap: x from 0 to 10 and x from
        // 10 to 20 are apart.
        return lo.x < o.hi.x && o.lo.x < hi.x && lo.y < o.hi.y && o.lo.y < hi.y;
    }
};

// As the runner runs through the first gates, the runner's overhead label never covers the
// gate's number on screen.
TEST(StageRender, TheOverheadLabelClearsTheNumberOfTheGateTheRunnerReaches) {
    engine::World world;
    auto* model = Project::Game::Stage::StageFactory::Instantiate(
        Project::Game::Stage::StageContext(1));
    auto* stage = dynamic_cast<Project::Game::Stage::View::StageView*>(model);
    ASSERT_NE(stage, nullptr);
    Project::Game::Runner::RunnerView& runner = *stage->runner;
    auto* anchor = runner.GetComponentInChildren<ScreenAnchor>(true);
    ASSERT_NE(anchor, nullptr);
    auto* label = anchor->GetComponent<engine::ui::RectTransform>();
    auto* canvas = anchor->GetComponentInParent<engine::ui::Canvas>(true);
    ASSERT_NE(canvas, nullptr);
    const engine::Camera& cam = *stage->cameraView->cam;
    runner.StartRun();
    int checked = 0;
    // Runs for at most 720 frames, 12 seconds of game time, and stops early after three checked
    // frames; the count is of frames, not of gates.
    for (int frame = 0; frame < 60 * 12 && checked < 3; ++frame) {
        world.Step(1.0f / 60.0f);
        // The nearest gate ahead within a step of the runner: steer through it.
        const glm::vec3 at = runner.transform().position();
        Project::Game::Course::GateView* next = nullptr;
        float ahead = 1e9f;
        for (auto* gate : world.scene().FindObjectsOfType<Project::Game::Course::GateView>()) {
            // Distance along the runner's forward direction, so it still holds when the runner
            // faces another way; a negative value means the gate is already behind.
            const float d = glm::dot(gate->transform().position() - at, runner.transform().forward());
            if (gate->label && d >= 0.0f && d < ahead) next = gate, ahead = d;
        }
        if (!next) continue;
        const glm::vec3 g = next->transform().position();
        // The gate's sideways offset is relative to the runner, so the current lane is added: a
        // gate 1.5 to the right of a runner in lane -0.5 gives lane 1.
        runner.lane = std::clamp(glm::dot(g - at, runner.transform().right()) + runner.CurrentLane(),
                                 -3.0f, 3.0f);
        if (ahead <= 0.6f) {
            Project::Game::Course::GateView* gate = next;
            ScreenRect number, overhead;
            // The renderer's culling box is twice the text's size each way.
            engine::Bounds b = gate->label->worldBounds();
            b.extents *= 0.5f;
            // Bits 0, 1 and 2 of the index choose the side in x, y and z; corner 5 is +x, -y, +z.
            // Perspective can make any of the eight the outermost on screen, so all are projected.
            for (int corner = 0; corner < 8; ++corner) {
                const glm::vec3 c = b.center + b.extents * glm::vec3(corner & 1 ? 1 : -1,
                                                                     corner & 2 ? 1 : -1,
                                                                     corner & 4 ? 1 : -1);
                const glm::vec3 p = cam.WorldToScreenPoint(c);
                number.Add({p.x, p.y});
            }
            // The label is laid out in canvas units; scaling brings it to the pixels
            // WorldToScreenPoint returns.
            const float scale = canvas->scaleFactor();
            const glm::vec2 pos = label->anchoredPosition() * scale;
            const glm::vec2 size = label->sizeDelta * scale;
            // The pivot is the fraction of the size lying below and left of the position: at (200,
            // 300) with size (100, 40) and pivot (0.5, 0), the corners are (150, 300) and (250,
            // 340).
            overhead.Add(pos - label->pivot * size);
            overhead.Add(pos + (glm::vec2(1.0f) - label->pivot) * size);
            EXPECT_FALSE(overhead.Overlaps(number))
                << "frame " << frame << ": label (" << overhead.lo.x << ", " << overhead.lo.y
                << ")-(" << overhead.hi.x << ", " << overhead.hi.y << "), number ("
                << number.lo.x << ", " << number.lo.y << ")-(" << number.hi.x << ", "
                << number.hi.y << ")";
            ++checked;
        }
    }
    // Without this the test would pass even if the runner never came close to a gate.
    EXPECT_GE(checked, 1);
}

}  // namespace
