/*
 * Checks the box builder's geometry by itself, then the goal template that is built from such
 * boxes. The first test proves that winding, normals and the outward direction agree; the second
 * only sets limits on size and triangle count, so the arch can be restyled without breaking it.
 */
#include "game/course/PropBlocks.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/assets/Assets.h"
#include "engine/assets/Prefab.h"
#include "engine/loop/World.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/course/BoxMeshBuilder.h"

TEST(BoxMeshBuilder, FacesPointOutwardsWithFlatNormals) {
    BoxMeshBuilder builder;
    builder.AddBox({1, 2, 3}, {2, 4, 6}, engine::Color::red());
    builder.AddSlab({0, 0, 0}, {1, 1, 1}, engine::Color::white());
    const auto mesh = builder.Build("Boxes");
    // Four vertices per face, shared with no other face, keep the normals flat: 6 * 4 = 24 for the
    // box and 5 * 4 = 20 for the slab, which has one face fewer. At two triangles a face that
    // gives 12 and 10.
    EXPECT_EQ(mesh->vertexCount(), 24u + 20u);
    EXPECT_EQ(mesh->triangleCount(), 12u + 10u);
    EXPECT_EQ(mesh->colors().size(), mesh->vertexCount());
    const auto tris = mesh->triangles();
    for (std::size_t t = 0; t < tris.size() / 3; ++t) {
        const glm::vec3 a = mesh->vertices()[tris[3 * t]];
        const glm::vec3 b = mesh->vertices()[tris[3 * t + 1]];
        const glm::vec3 c = mesh->vertices()[tris[3 * t + 2]];
        // The engine's front side is that of cross(b - a, c - a); it must match the face's
        // normal and point away from the box's centre.
        const glm::vec3 facing = glm::normalize(glm::cross(b - a, c - a));
        EXPECT_GT(glm::dot(facing, mesh->normals()[tris[3 * t]]), 0.999f) << t;
        // The box was added first, so triangles 0 to 11 are its own and the rest belong to the
        // slab at the origin.
        const glm::vec3 centre = t < 12 ? glm::vec3(1, 2, 3) : glm::vec3(0);
        EXPECT_GT(glm::dot(facing, (a + b + c) / 3.0f - centre), 0.0f) << t;
    }
    // The size is the full edge length: the slab reaches from -0.5 to 0.5, while the box spans 0
    // to 2, 0 to 4 and 0 to 6.
    EXPECT_EQ(mesh->bounds().min(), glm::vec3(-0.5f));
}

TEST(PropBlocks, GoalTemplateBuildsALightArch) {
    engine::World world;
    auto prefab = engine::Assets::Load<engine::Prefab>("Prefabs/Game/Stage/goal");
    ASSERT_TRUE(prefab);
    engine::GameObject* goal = engine::Instantiate(*prefab);
    auto* filter = goal->GetComponentInChildren<engine::MeshFilter>();
    ASSERT_NE(filter, nullptr);
    ASSERT_TRUE(filter->sharedMesh);
    const auto& mesh = *filter->sharedMesh;
    EXPECT_GT(mesh.triangleCount(), 12u);
    EXPECT_LT(mesh.triangleCount(), 1000u);
    // An arch the runner passes under: wider than the road and well above a figure's head.
    EXPECT_LT(mesh.bounds().min().x, -3.0f);
    EXPECT_GT(mesh.bounds().max().x, 3.0f);
    EXPECT_GT(mesh.bounds().max().y, 4.0f);
    auto* renderer = filter->gameObject().GetComponent<engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_TRUE(renderer->sharedMaterial());
}
