#include "engine/spline/Spline.h"

#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/loop/World.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/GameObject.h"
#include "engine/spline/RoadGeometry.h"
#include "engine/spline/SplineRoad.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265f;

// Nodes along +z every two units, each handle a fifth of the way to the next node, the last
// handle on its node: the way the course lays its road.
std::vector<SplineNode> StraightNodes(int count) {
    std::vector<SplineNode> nodes;
    for (int k = 0; k < count; ++k) {
        const glm::vec3 p(0, 0, 2.0f * k);
        const glm::vec3 next = k + 1 < count ? glm::vec3(0, 0, 2.0f * (k + 1)) : p;
        nodes.push_back({p, 0.2f * next + 0.8f * p});
    }
    return nodes;
}

// A quarter circle of radius r from +x to +z, with the usual Bezier handle length.
std::vector<SplineNode> QuarterCircle(float r) {
    const float k = 0.5523f * r;
    return {{{r, 0, 0}, {r, 0, k}}, {{0, 0, r}, {-k, 0, r}}};
}

class SplineTest : public ::testing::Test {
protected:
    Spline& Make(std::vector<SplineNode> nodes) {
        auto* spline = GameObject::Create("Spline")->AddComponent<Spline>();
        spline->SetNodes(std::move(nodes));
        spline->Rebuild();
        return *spline;
    }
    World world;
};

TEST_F(SplineTest, StraightSplineSamplesEvenlyByDistanceAndPercent) {
    Spline& s = Make(StraightNodes(6));  // z from 0 to 10
    EXPECT_NEAR(s.length(), 10.0f, 1e-3f);
    // The handles are not a third of the way, so the curve's parameter runs unevenly; distance
    // sampling must not.
    const struct {
        float distance, z;
    } cases[] = {{0, 0}, {0.5f, 0.5f}, {3, 3}, {7.25f, 7.25f}, {10, 10}, {-1, 0}, {12, 10}};
    for (const auto& c : cases) {
        const SplineSample at = s.SampleAtDistance(c.distance);
        EXPECT_NEAR(at.position.z, c.z, 2e-3f) << c.distance;
        EXPECT_NEAR(at.position.x, 0.0f, 1e-5f) << c.distance;
        EXPECT_NEAR(at.tangent.z, 1.0f, 1e-5f) << c.distance;
    }
    EXPECT_NEAR(s.SampleAtPercent(0.25f).position.z, 2.5f, 2e-3f);
    EXPECT_NEAR(s.SampleAtPercent(2.0f).position.z, 10.0f, 1e-4f);
}

TEST_F(SplineTest, CurvedSplineFollowsItsArc) {
    const float r = 10.0f;
    Spline& s = Make(QuarterCircle(r));
    EXPECT_NEAR(s.length(), kPi * r / 2.0f, 0.01f);
    const SplineSample mid = s.SampleAtPercent(0.5f);
    EXPECT_NEAR(mid.position.x, r / std::sqrt(2.0f), 1e-3f);
    EXPECT_NEAR(mid.position.z, r / std::sqrt(2.0f), 1e-3f);
    EXPECT_NEAR(mid.tangent.x, -1.0f / std::sqrt(2.0f), 1e-3f);
    EXPECT_NEAR(mid.tangent.z, 1.0f / std::sqrt(2.0f), 1e-3f);
    for (float d = 0.0f; d < s.length(); d += 1.3f) {
        const SplineSample a = s.SampleAtDistance(d), b = s.SampleAtDistance(d + 0.1f);
        EXPECT_NEAR(glm::length(a.position), r, 0.01f) << d;
        EXPECT_NEAR(glm::length(b.position - a.position), 0.1f, 1e-3f) << d;
        EXPECT_NEAR(glm::length(a.tangent), 1.0f, 1e-5f) << d;
    }
}

TEST_F(SplineTest, NodesTakeEffectOnlyAtRebuild) {
    Spline& s = Make(StraightNodes(2));
    s.ClearNodes();
    for (const SplineNode& n : QuarterCircle(4.0f)) s.AddNode(n);
    EXPECT_NEAR(s.length(), 2.0f, 1e-3f);
    int rebuilt = 0;
    auto sub = s.rebuilt().Subscribe([&] { ++rebuilt; });
    s.Rebuild();
    EXPECT_EQ(rebuilt, 1);
    EXPECT_NEAR(s.length(), kPi * 2.0f, 0.01f);

    s.SetNodes({{{1, 2, 3}, {1, 2, 3}}});  // a single node: no curve, but a place
    s.Rebuild();
    EXPECT_FALSE(s.isBuilt());
    EXPECT_EQ(s.SampleAtPercent(0.5f).position, glm::vec3(1, 2, 3));
}

TEST_F(SplineTest, RoadIsSixWideClockwiseFromAboveAndTilesAlongItsLength) {
    Spline& s = Make(StraightNodes(6));
    const RoadGeometry road = BuildRoadGeometry(s, {6.0f, 4.0f, 1.0f});
    ASSERT_EQ(road.positions.size(), 22u);  // 11 cross-sections
    ASSERT_EQ(road.triangles.size(), 60u);
    EXPECT_NEAR(road.positions[0].x, -3.0f, 1e-4f);  // the left edge, then the right
    EXPECT_NEAR(road.positions[1].x, 3.0f, 1e-4f);
    EXPECT_NEAR(road.positions[21].z, 10.0f, 2e-3f);
    EXPECT_NEAR(road.uvs[21].y, 2.5f, 1e-3f);
    EXPECT_EQ(road.uvs[20].x, 0.0f);
    EXPECT_EQ(road.uvs[21].x, 1.0f);
    for (std::size_t i = 0; i < road.triangles.size(); i += 3) {
        const glm::vec3 a = road.positions[road.triangles[i]];
        const glm::vec3 b = road.positions[road.triangles[i + 1]];
        const glm::vec3 c = road.positions[road.triangles[i + 2]];
        // In the world's left-handed display this is a clockwise triangle seen from above.
        EXPECT_GT(glm::cross(b - a, c - a).y, 0.0f) << i;
    }
    for (const glm::vec3& n : road.normals) EXPECT_NEAR(n.y, 1.0f, 1e-5f);

    // On a curve the edges stay three units either side of the centre line.
    Spline& curve = Make(QuarterCircle(10.0f));
    const RoadGeometry bent = BuildRoadGeometry(curve);
    for (std::size_t i = 0; i < bent.positions.size(); i += 2) {
        EXPECT_NEAR(glm::length(bent.positions[i]), 7.0f, 0.02f);       // inside of the bend
        EXPECT_NEAR(glm::length(bent.positions[i + 1]), 13.0f, 0.02f);  // outside
    }
}

TEST_F(SplineTest, SplineRoadRefillsItsMeshAtEveryRebuild) {
    GameObject* o = GameObject::Create("Road");
    auto* spline = o->AddComponent<Spline>();
    spline->SetNodes(StraightNodes(3));
    spline->Rebuild();
    auto* road = o->AddComponent<SplineRoad>();  // built at once from the existing curve
    auto* filter = o->GetComponent<MeshFilter>();
    ASSERT_NE(filter, nullptr);
    ASSERT_EQ(filter->sharedMesh, road->mesh());
    EXPECT_EQ(road->mesh()->vertexCount(), 10u);
    spline->SetNodes(StraightNodes(6));
    spline->Rebuild();
    EXPECT_EQ(road->mesh()->vertexCount(), 22u);
    EXPECT_EQ(road->mesh()->triangleCount(), 20u);
}

}  // namespace
}  // namespace engine
