/*
 * Checks the overlap test on a table of shape pairs with a known answer, and then the direction of
 * the normal on two simple cases. Small builders place the shapes, with box turns given in
 * degrees. Each row is asked in both orders, so the routines that swap their arguments are covered
 * by the same data.
 */
#include "engine/physics/Overlap.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/scene/Transform.h"

namespace engine::physics {
namespace {

WorldShape Sphere(glm::vec3 c, float r) {
    WorldShape s;
    s.kind = WorldShape::Kind::Sphere;
    s.center = c;
    s.radius = r;
    return s;
}

WorldShape Box(glm::vec3 c, glm::vec3 half, glm::vec3 euler = glm::vec3(0.0f)) {
    WorldShape s;
    s.kind = WorldShape::Kind::Box;
    s.center = c;
    s.halfExtents = half;
    s.rotation = QuatFromEuler(euler);
    return s;
}

// A capsule along `axis` whose segment runs halfSegment either way from c.
WorldShape Capsule(glm::vec3 c, glm::vec3 axis, float halfSegment, float r) {
    WorldShape s;
    s.kind = WorldShape::Kind::Capsule;
    s.center = c;
    // Normalizing lets a row give any non-zero direction, while the shape needs a unit axis.
    s.axis = glm::normalize(axis);
    s.halfSegment = halfSegment;
    s.radius = r;
    return s;
}

struct Case {
    const char* name;
    WorldShape a, b;
    bool overlaps;
};

TEST(Overlap, ShapePairs) {
    const glm::vec3 up(0, 1, 0), x(1, 0, 0);
    // The near misses are chosen so that bounds alone would answer wrongly. The sphere at (1.5,
    // 1.5, 0) is 0.707 from the box edge, more than its radius of 0.6. For the box turned about z,
    // the diagonal reaches add up to 1.414 + 1 = 2.414: centres at 2.3 are 3.25 apart and miss,
    // those at 1.6 are 2.26 apart and hit.
    const Case cases[] = {
        {"spheres apart", Sphere({0, 0, 0}, 1), Sphere({2.1f, 0, 0}, 1), false},
        {"spheres touching", Sphere({0, 0, 0}, 1), Sphere({2, 0, 0}, 1), true},
        {"sphere beside box face", Sphere({1.4f, 0, 0}, 0.5f), Box({0, 0, 0}, {1, 1, 1}), true},
        {"sphere off box corner", Sphere({1.5f, 1.5f, 0}, 0.6f), Box({0, 0, 0}, {1, 1, 1}), false},
        // Turned 45 degrees, the box's corner reaches out to x = 1.414.
        {"sphere near turned box corner", Sphere({1.8f, 0, 0}, 0.5f),
         Box({0, 0, 0}, {1, 1, 1}, {0, 45, 0}), true},
        {"sphere inside box", Sphere({0.2f, 0, 0}, 0.1f), Box({0, 0, 0}, {1, 1, 1}), true},
        {"capsule end reaches sphere", Capsule({0, 0, 0}, up, 1, 0.5f), Sphere({0, 2.2f, 0}, 0.8f),
         true},
        {"capsule side misses sphere", Capsule({0, 0, 0}, up, 1, 0.5f), Sphere({1.4f, 0, 0}, 0.8f),
         false},
        {"crossed capsules", Capsule({0, 0, 0}, up, 2, 0.3f), Capsule({0, 0, 0.5f}, x, 2, 0.3f),
         true},
        {"parallel capsules apart", Capsule({0, 0, 0}, up, 2, 0.3f),
         Capsule({0.7f, 0, 0}, up, 2, 0.3f), false},
        {"capsule lying across box top", Capsule({0, 1.4f, 0}, x, 3, 0.5f),
         Box({2, 0, 0}, {0.5f, 1, 0.5f}), true},
        {"capsule above box", Capsule({0, 1.6f, 0}, x, 3, 0.5f), Box({2, 0, 0}, {0.5f, 1, 0.5f}),
         false},
        {"boxes apart", Box({0, 0, 0}, {1, 1, 1}), Box({2.1f, 0, 0}, {1, 1, 1}), false},
        {"boxes overlapping", Box({0, 0, 0}, {1, 1, 1}), Box({1.9f, 0.5f, 0}, {1, 1, 1}), true},
        // Axis-aligned bounds overlap, but the turned box's edge keeps clear: only the
        // separating axes see the gap.
        {"turned box clears corner", Box({0, 0, 0}, {1, 1, 1}),
         Box({2.3f, 2.3f, 0}, {1, 1, 1}, {0, 0, 45}), false},
        {"turned box reaches corner", Box({0, 0, 0}, {1, 1, 1}),
         Box({1.6f, 1.6f, 0}, {1, 1, 1}, {0, 0, 45}), true},
    };
    for (const Case& c : cases) {
        Overlap hit;
        EXPECT_EQ(TestOverlap(c.a, c.b, hit), c.overlaps) << c.name;
        Overlap reversed;
        EXPECT_EQ(TestOverlap(c.b, c.a, reversed), c.overlaps) << c.name << " (reversed)";
        // Only a hit fills the normal; after a miss it is still zero and would fail the length
        // check.
        if (c.overlaps) {
            EXPECT_NEAR(glm::length(hit.normal), 1.0f, 1e-4f) << c.name;
            // The normal points from b towards a, whichever way round the pair is asked.
            EXPECT_NEAR(glm::dot(hit.normal, -reversed.normal), 1.0f, 1e-3f) << c.name;
        }
    }
}

TEST(Overlap, NormalPointsFromBTowardsA) {
    Overlap hit;
    // The sphere's centre is 0.4 outside the face at x = 1, so the contact lies on that face and
    // the normal points out along +x.
    ASSERT_TRUE(TestOverlap(Sphere({1.4f, 0, 0}, 0.5f), Box({0, 0, 0}, {1, 1, 1}), hit));
    EXPECT_NEAR(hit.normal.x, 1.0f, 1e-5f);
    EXPECT_NEAR(hit.point.x, 1.0f, 1e-5f);
    // The boxes share 0.1 along y and 2 along x and z. The second box is above, so the normal
    // towards the first points down.
    ASSERT_TRUE(TestOverlap(Box({0, 0, 0}, {1, 1, 1}), Box({0, 1.9f, 0}, {1, 1, 1}), hit));
    EXPECT_NEAR(hit.normal.y, -1.0f, 1e-5f);
}

}  // namespace
}  // namespace engine::physics
