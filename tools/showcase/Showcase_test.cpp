/*
 * Builds the showcase in a fresh World, runs a few frames and checks the outcome: first the hero's
 * mesh, materials and bones, then the drawing counts on an offscreen surface. The World must exist
 * before BuildShowcaseScene, which fills the current one, and the log capture starts before it so
 * that errors during building count too.
 */
#include "tools/showcase/Showcase.h"

#include <gtest/gtest.h>

#include "engine/loop/World.h"
#include "engine/platform/Log.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/RenderSurface.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {

TEST(Showcase, HeroCarriesTheFourMuscleShapesAndItsMaterials) {
    World world;
    LogCapture log;
    BuildShowcaseScene();
    world.Run(3, 0.02f);
    GameObject* hero = world.scene().Find("RunnerA");
    ASSERT_NE(hero, nullptr);
    auto* skin = hero->GetComponentInChildren<SkinnedMeshRenderer>();
    ASSERT_NE(skin, nullptr);
    ASSERT_NE(skin->sharedMesh, nullptr);
    for (const char* shape : {"Arm", "Chest", "Abs", "Leg"})
        EXPECT_GE(skin->sharedMesh->GetBlendShapeIndex(shape), 0) << shape;
    EXPECT_EQ(skin->sharedMaterials.size(), 3u);
    EXPECT_EQ(skin->sharedMaterials[0]->shader, "Skin");
    EXPECT_EQ(skin->bones.size(), 17u);
    for (const LogLine& line : log.Lines()) EXPECT_NE(line.level, LogLevel::Error) << line.message;
}

TEST(Showcase, DrawsWithinTheTriangleBudget) {
    World world;
    std::string why;
    auto surface = OffscreenSurface::Create(world, {540, 960}, &why);
    if (!surface) GTEST_SKIP() << "no offscreen GL context: " << why;
    LogCapture log;
    BuildShowcaseScene();
    world.Run(5, 1.0f / 60.0f);
    EXPECT_GT(surface->renderer().trianglesDrawn(), 5000u);
    EXPECT_LT(surface->renderer().trianglesDrawn(), 25000u);
    // The road starts at z = -10, behind the camera at z = -5, so some walls are always out of
    // view.
    EXPECT_GT(surface->renderer().objectsCulled(), 0u);
    for (const LogLine& line : log.Lines()) EXPECT_NE(line.level, LogLevel::Error) << line.message;
}

}  // namespace
}  // namespace engine
