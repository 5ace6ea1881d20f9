/*
 * Checks the generated course geometry by size, facing, position and texture corners, then checks
 * the objects that Create attaches. The builder tests need no world and work directly on the
 * returned arrays, so they depend on the exact order in which blocks and triangles are appended.
 * Facing is worked out from the corner order and compared with directions taken from the course
 * itself. A change to the block layout therefore means changing the index arithmetic here as well.
 */
#include "game/course/CourseMeshCreator.h"

#include <stdexcept>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/loop/World.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "game/course/CourseGenerator.h"

namespace {

using Geometry = CourseMeshCreator::Geometry;

// The result owns the course, so each test keeps it in a variable while the builders read it by
// reference. The final 2 is the same argument that CourseReport::ForStage passes.
std::shared_ptr<const CourseData> Course(int seed, int segments) {
    return CourseGenerator().Generate(seed, segments, 2);
}

// The side a triangle faces: the engine draws corners running clockwise as seen from the front,
// which in course coordinates is the direction of cross(b - a, c - a).
glm::vec3 Facing(const Geometry& g, std::size_t triangle) {
    const glm::vec3 a = g.vertices[g.triangles[3 * triangle]];
    const glm::vec3 b = g.vertices[g.triangles[3 * triangle + 1]];
    const glm::vec3 c = g.vertices[g.triangles[3 * triangle + 2]];
    // The corners must not lie on one line: a zero cross product normalizes to NaN, and the
    // greater-than checks on it then fail.
    return glm::normalize(glm::cross(b - a, c - a));
}

}  // namespace

TEST(CourseMeshCreator, VertexAndTriangleCounts) {
    struct Case {
        int segments, start;
        std::size_t roadVertices, roadTriangles, limiterVertices, limiterTriangles;
    };
    // The expected sizes follow from n = segments - 1 - start. For 50 points from -1, n is 50,
    // giving 4 + 12 * 50 = 604 road vertices, 2 + 6 * 50 = 302 road triangles and 8 * 50 = 400
    // limiter vertices.
    const Case cases[] = {
        {50, 0, 592, 296, 392, 296},          // n = 49
        {50, 49, 4, 2, 0, 0},                 // start = count - 1: the front cap alone
        {130, -100, 2752, 1376, 1832, 1376},  // n = 229, the longest stage from the view's start
        {50, -1, 604, 302, 400, 302},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.segments << " points from " << c.start);
        auto course = Course(1, c.segments);
        const Geometry road = CourseMeshCreator::BuildRoad(*course, c.start);
        EXPECT_EQ(road.vertices.size(), c.roadVertices);
        EXPECT_EQ(road.uv.size(), c.roadVertices);
        EXPECT_EQ(road.triangles.size(), 3 * c.roadTriangles);
        const Geometry limiter = CourseMeshCreator::BuildLimiter(*course, c.start);
        EXPECT_EQ(limiter.vertices.size(), c.limiterVertices);
        EXPECT_TRUE(limiter.uv.empty());
        EXPECT_EQ(limiter.triangles.size(), 3 * c.limiterTriangles);
        // Stops at the first bad index, because one misplaced block could otherwise report
        // hundreds of failures.
        for (std::uint32_t i : road.triangles) ASSERT_LT(i, road.vertices.size());
        for (std::uint32_t i : limiter.triangles) ASSERT_LT(i, limiter.vertices.size());
    }
}

TEST(CourseMeshCreator, RoadFacesUpOutwardsAndBack) {
    // A bending course, so that "outwards" is not simply an axis.
    auto course = Course(2, 50);
    const int start = 0;
    const int n = course->count() - 1 - start;
    const Geometry road = CourseMeshCreator::BuildRoad(*course, start);
    // Point 0 already lies one step ahead of the origin, so its position gives the direction of
    // travel. At (0, 0, 2), for example, back is (0, 0, -1).
    const glm::vec3 back = -glm::normalize(course->GetPointAt(0, 0).position());
    EXPECT_GT(glm::dot(Facing(road, 0), back), 0.99f);
    EXPECT_GT(glm::dot(Facing(road, 1), back), 0.99f);
    for (int j = 0; j < n; ++j) {
        // The heading is read halfway along the segment because the side wall runs straight
        // between two points whose headings may differ. The 0.99 limit allows about 8 degrees
        // between the wall's normal and that heading.
        const CoursePoint mid = course->GetPointAt(static_cast<float>(start + j) + 0.5f, 0);
        const float o = glm::radians(mid.orientation());
        // The horizontal direction to the right of heading o: +x at 0 degrees and -z at 90.
        const glm::vec3 right(std::cos(o), 0, -std::sin(o));
        for (int t = 0; t < 2; ++t) {
            // Triangles 0 and 1 are the cap, followed by n top blocks, n left and n right, two
            // triangles each. With n = 49 the tops start at triangle 2, the left side at 100 and
            // the right side at 198.
            EXPECT_GT(Facing(road, 2 + 2 * j + t).y, 0.99f) << "top " << j;
            EXPECT_GT(glm::dot(Facing(road, 2 + 2 * (n + j) + t), -right), 0.99f) << "left " << j;
            EXPECT_GT(glm::dot(Facing(road, 2 + 2 * (2 * n + j) + t), right), 0.99f)
                << "right " << j;
        }
    }
}

TEST(CourseMeshCreator, LimiterFacesInwards) {
    auto course = Course(2, 50);
    const Geometry box = CourseMeshCreator::BuildLimiter(*course, 0);
    const glm::vec3 forward = glm::normalize(course->GetPointAt(0, 0).position());
    // The first block carries the start wall before its floor and walls.
    EXPECT_GT(glm::dot(Facing(box, 0), forward), 0.99f);
    EXPECT_GT(glm::dot(Facing(box, 1), forward), 0.99f);
    // Steps over the two start wall triangles; each segment then adds six, in the order floor,
    // left wall, right wall. The walls face the road, so the expected signs are the opposite of
    // those for the slab's sides.
    std::size_t t = 2;
    for (int k = 0; k < course->count() - 1; ++k, t += 6) {
        const CoursePoint mid = course->GetPointAt(static_cast<float>(k) + 0.5f, 0);
        const float o = glm::radians(mid.orientation());
        const glm::vec3 right(std::cos(o), 0, -std::sin(o));
        EXPECT_GT(Facing(box, t).y, 0.99f) << k;
        EXPECT_GT(Facing(box, t + 1).y, 0.99f) << k;
        EXPECT_GT(glm::dot(Facing(box, t + 2), right), 0.99f) << k;
        EXPECT_GT(glm::dot(Facing(box, t + 3), right), 0.99f) << k;
        EXPECT_GT(glm::dot(Facing(box, t + 4), -right), 0.99f) << k;
        EXPECT_GT(glm::dot(Facing(box, t + 5), -right), 0.99f) << k;
    }
    // Confirms that the walk used up every triangle: 2 + 6 * 49 = 296, or 888 indices.
    EXPECT_EQ(t * 3, box.triangles.size());
}

TEST(CourseMeshCreator, SlabStartsBehindTheOriginAndSpansTheRoad) {
    auto course = Course(1, 50);
    const Geometry road = CourseMeshCreator::BuildRoad(*course, -100);
    const int n = 149;
    // Front cap at progress -100: 200 units behind the origin, lanes -3..3, 4.5 deep.
    EXPECT_NEAR(road.vertices[0].x, -3.0f, 1e-4f);
    EXPECT_NEAR(road.vertices[1].x, 3.0f, 1e-4f);
    EXPECT_NEAR(road.vertices[0].z, -200.0f, 1e-3f);
    EXPECT_FLOAT_EQ(road.vertices[2].y, -4.5f);
    EXPECT_FLOAT_EQ(road.vertices[3].y, -4.5f);
    for (int j = 0; j < n; ++j) {
        const glm::vec3* top = &road.vertices[4 + 4 * j];
        // Progress -1 lies at z = -2 and progress 0 at z = 2, so this one segment is twice as
        // long. It is j = 99 because k = -100 + 99 = -1.
        const float lengthExpected = j == 99 ? 4.0f : 2.0f;  // k = -1 to 0 spans the origin gap
        EXPECT_NEAR(top[2].z - top[0].z, lengthExpected, 1e-3f) << j;
        EXPECT_NEAR(top[1].x - top[0].x, 6.0f, 1e-4f) << j;
        EXPECT_EQ(top[0].y, 0.0f);
        // The left blocks follow all n top blocks. Within one, vertex 0 is L(k) and vertex 2 is
        // the point below it.
        const glm::vec3* left = &road.vertices[4 + 4 * (n + j)];
        EXPECT_FLOAT_EQ(left[0].y - left[2].y, 4.5f);
    }
    // Texture coordinates: each block maps the whole texture once.
    const std::vector<glm::vec2> expected = {
        CourseMeshCreator::UV1, CourseMeshCreator::UV2, CourseMeshCreator::UV3,
        CourseMeshCreator::UV4,  // cap
        CourseMeshCreator::UV1, CourseMeshCreator::UV2, CourseMeshCreator::UV3,
        CourseMeshCreator::UV4};  // first top
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(road.uv[i], expected[i]) << i;
    EXPECT_EQ(road.uv[4 + 4 * n + 1], CourseMeshCreator::UV3);      // left side: L(k+1)
    EXPECT_EQ(road.uv[4 + 4 * 2 * n + 0], CourseMeshCreator::UV4);  // right side: R(k+1)
}

TEST(CourseMeshCreator, SamplingErrorsPropagate) {
    auto course = Course(1, 50);
    // Progress 50 is one past the last point. There are no segments to build, but the cap is still
    // sampled and throws.
    EXPECT_THROW(CourseMeshCreator::BuildRoad(*course, 50), std::out_of_range);
    const CourseData single({CoursePoint({0, 0, 2}, 0)});
    EXPECT_THROW(CourseMeshCreator::BuildRoad(single, -1), std::out_of_range);
    // One point is enough at start 0, where only the cap is built and nothing before the course
    // has to be extrapolated.
    EXPECT_NO_THROW(CourseMeshCreator::BuildRoad(single, 0));
}

TEST(CourseMeshCreator, CreateAttachesRoadColliderAndHiddenLimiter) {
    // Set up before the first object, because GameObject::Create is not handed a world.
    engine::World world;
    auto course = Course(1, 50);
    auto material = std::make_shared<engine::Material>();
    engine::GameObject* view = engine::GameObject::Create("CourseView");
    auto* creator = view->AddComponent<CourseMeshCreator>();
    creator->Create(*course, material, -100);

    ASSERT_TRUE(creator->meshFilter);
    ASSERT_TRUE(creator->meshRenderer);
    EXPECT_EQ(creator->meshFilter.get(), view->GetComponent<engine::MeshFilter>());
    const auto road = creator->meshFilter->sharedMesh;
    ASSERT_TRUE(road);
    // From -100 over 50 points n is 149, so the road has 1792 vertices and the limiter 1192.
    EXPECT_EQ(road->vertexCount(), 4u + 12u * 149u);
    EXPECT_EQ(road->uv().size(), road->vertexCount());
    EXPECT_EQ(road->normals().size(), road->vertexCount());
    EXPECT_EQ(creator->meshRenderer->sharedMaterial(), material);
    ASSERT_NE(view->GetComponent<engine::MeshCollider>(), nullptr);
    EXPECT_EQ(view->GetComponent<engine::MeshCollider>()->sharedMesh, road);

    // The lookup has to reach the child even though Create left it inactive.
    engine::Transform* limiter = view->transform().Find("VoxelLimiter");
    ASSERT_NE(limiter, nullptr);
    engine::GameObject& box = limiter->gameObject();
    EXPECT_FALSE(box.activeSelf());
    EXPECT_EQ(limiter->localPosition(), glm::vec3(0.0f));
    EXPECT_EQ(limiter->localScale(), glm::vec3(1.0f));
    auto* boxRenderer = box.GetComponent<engine::MeshRenderer>();
    ASSERT_NE(boxRenderer, nullptr);
    EXPECT_FALSE(boxRenderer->enabled());
    EXPECT_EQ(boxRenderer->sharedMaterial(), material);
    auto* boxFilter = box.GetComponent<engine::MeshFilter>();
    ASSERT_NE(boxFilter, nullptr);
    EXPECT_EQ(boxFilter->sharedMesh->vertexCount(), 8u * 149u);
    EXPECT_TRUE(boxFilter->sharedMesh->uv().empty());
    ASSERT_NE(box.GetComponent<engine::MeshCollider>(), nullptr);
    // Filter and collider must hold the very same mesh, not two equal copies.
    EXPECT_EQ(box.GetComponent<engine::MeshCollider>()->sharedMesh, boxFilter->sharedMesh);
}
