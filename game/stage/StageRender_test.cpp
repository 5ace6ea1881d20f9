#include <string>

#include <gtest/gtest.h>

#include "engine/loop/World.h"
#include "engine/platform/Log.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/RenderSurface.h"
#include "game/stage/StageContext.h"
#include "game/stage/StageFactory.h"

namespace {

// A whole stage drawn through its chase camera stays within the frame's triangle budget.
TEST(StageRender, DrawsTheStageWithinTheTriangleBudget) {
    engine::World world;
    std::string why;
    auto surface = engine::OffscreenSurface::Create(world, {540, 960}, &why);
    if (!surface) GTEST_SKIP() << "no offscreen GL context: " << why;
    engine::LogCapture log;
    Project::Game::Stage::StageFactory::Instantiate(Project::Game::Stage::StageContext(18));
    world.Run(10, 1.0f / 30.0f);
    for (const engine::LogLine& line : log.Lines())
        EXPECT_NE(line.level, engine::LogLevel::Error) << line.message;
    EXPECT_GT(surface->renderer().trianglesDrawn(), 3000u);
    EXPECT_LT(surface->renderer().trianglesDrawn(), 25000u);
}

}  // namespace
