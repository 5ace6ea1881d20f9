/*
 * Checks how a transform turns positions, Euler angles, scales and parent links into world
 * placement. Most tests build a small object tree in their own World, change it through the
 * setters or SetParent, and compare what is read back with values worked out by hand. The
 * kept-matrix test instead recomputes the expected matrix from local values after each change, so
 * its steps build on one another and their order matters.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/loop/World.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {

// The tolerance is absolute and applies to each component; a mismatch is recorded without ending
// the test.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(TransformTest, YawFacesSinCos) {
    const glm::quat q = QuatFromEuler({0, 90, 0});
    ExpectNear(q * glm::vec3(0, 0, 1), {1, 0, 0});  // a yaw of 90 faces +x
    ExpectNear(q * glm::vec3(1, 0, 0), {0, 0, -1});  // and its right side is (cos o, 0, -sin o)
}

TEST(TransformTest, EulerReadBackInZeroTo360) {
    struct Case {
        glm::vec3 in, out;
    };
    const Case cases[] = {
        {{0, -10, 0}, {0, 350, 0}},   {{10, 20, 30}, {10, 20, 30}},
        {{-30, 0, 0}, {330, 0, 0}},   {{0, 370, 0}, {0, 10, 0}},
        {{0, 0, -45}, {0, 0, 315}},   {{45, 180, 0}, {45, 180, 0}},
    };
    // The comparison does not wrap, so an angle read back as 359.999 where 0 is expected would
    // fail.
    for (const Case& c : cases) ExpectNear(EulerFromQuat(QuatFromEuler(c.in)), c.out, 2e-3f);
}

TEST(TransformTest, WorldPlacementThroughParentsAndSetParent) {
    World world;
    GameObject* parent = GameObject::Create("parent");
    parent->transform().SetPosition({10, 0, 0});
    parent->transform().SetEulerAngles({0, 90, 0});
    parent->transform().SetLocalScale({2, 2, 2});
    GameObject* child = GameObject::Create("child", parent);
    child->transform().SetLocalPosition({0, 0, 1});
    // The child's local (0,0,1) is scaled to (0,0,2), turned by the 90 degree yaw to (2,0,0), then
    // moved by (10,0,0).
    ExpectNear(child->transform().position(), {12, 0, 0});
    ExpectNear(child->transform().lossyScale(), {2, 2, 2});

    child->SetParent(nullptr, true);  // keeps its world placement
    ExpectNear(child->transform().position(), {12, 0, 0});
    ExpectNear(child->transform().eulerAngles(), {0, 90, 0}, 1e-3f);
    ExpectNear(child->transform().localScale(), {2, 2, 2});

    GameObject* other = GameObject::Create("other");
    other->transform().SetPosition({0, 5, 0});
    child->SetParent(other, false);  // keeps its local placement
    // The detach left (12,0,0) as the local position, and the new parent adds its height of 5.
    ExpectNear(child->transform().position(), {12, 5, 0});
    // The child is already below other, so this link would close a loop in the hierarchy.
    EXPECT_THROW(other->SetParent(child), std::invalid_argument);
}

// The world matrix is kept between changes: every kind of change above an object (an
// ancestor's local values, a world setter, a new parent, a detach) must show in its next read,
// which is checked against the product of the local placements up the chain.
TEST(TransformTest, KeptWorldMatricesFollowEveryChangeAbove) {
    World world;
    GameObject* root = GameObject::Create("root");
    GameObject* mid = GameObject::Create("mid", root);
    GameObject* leaf = GameObject::Create("leaf", mid);
    GameObject* other = GameObject::Create("other");
    leaf->transform().SetLocalPosition({0, 0, 1});
    other->transform().SetLocalPosition({0, 100, 0});
    // Walks from the object up to its root, putting each ancestor's translate * rotate * scale on
    // the left. It reads local values alone, so a stale world matrix cannot leak into the expected
    // result.
    const auto composed = [](const GameObject* o) {
        glm::mat4 m(1.0f);
        for (; o; o = o->parent()) {
            const Transform& t = o->transform();
            m = glm::translate(glm::mat4(1.0f), t.localPosition()) *
                glm::mat4_cast(t.localRotation()) * glm::scale(glm::mat4(1.0f), t.localScale()) *
                m;
        }
        return m;
    };
    const auto expectFollows = [&](const char* what) {
        SCOPED_TRACE(what);
        for (int read = 0; read < 2; ++read) {  // the second read is of the kept matrix
            const glm::mat4 kept = leaf->transform().localToWorldMatrix(), want = composed(leaf);
            // glm matrices are indexed by column: 0 to 2 hold the rotated and scaled axes, 3 the
            // translation.
            for (int c = 0; c < 4; ++c) ExpectNear(glm::vec3(kept[c]), glm::vec3(want[c]));
            ExpectNear(leaf->transform().position(), glm::vec3(want[3]));
        }
    };
    // This read comes before any change, so a world matrix has already been computed that later
    // changes must replace.
    expectFollows("built");
    root->transform().SetLocalPosition({10, 0, 0});
    expectFollows("root moved");
    ExpectNear(leaf->transform().position(), {10, 0, 1});
    root->transform().SetLocalEulerAngles({0, 90, 0});
    expectFollows("root turned");
    // The root's yaw turns the leaf's offset from (0,0,1) to (1,0,0), added to the root's x of 10.
    ExpectNear(leaf->transform().position(), {11, 0, 0});
    mid->transform().SetLocalScale({3, 3, 3});
    expectFollows("mid grown");
    mid->transform().SetLocalRotation(QuatFromEuler({0, -90, 0}));
    expectFollows("mid turned back");
    // A world setter has to be converted to local values: under a root at x 10 with yaw 90, world
    // (0,0,0) is local (0,0,-10).
    mid->transform().SetPosition({0, 0, 0});
    expectFollows("mid placed in the world");
    mid->transform().SetRotation(QuatFromEuler({0, 45, 0}));
    expectFollows("mid turned in the world");
    mid->SetParent(other, false);
    expectFollows("mid under another parent");
    mid->SetParent(nullptr, true);
    expectFollows("mid a root again");
    other->transform().SetLocalPosition({0, -5, 0});  // no longer above the leaf
    expectFollows("its old parent moved");
}

TEST(TransformTest, PointsRoundTripAndLookAt) {
    World world;
    GameObject* o = GameObject::Create("o");
    o->transform().SetPosition({1, 2, 3});
    o->transform().SetEulerAngles({10, 40, 5});
    const glm::vec3 p(4, -1, 7);
    ExpectNear(o->transform().InverseTransformPoint(o->transform().TransformPoint(p)), p);
    // The target lies 10 units along +z from the object's position, so the earlier rotation must
    // be fully replaced.
    o->transform().LookAt({1, 2, 13});
    ExpectNear(o->transform().forward(), {0, 0, 1});
}

}  // namespace
}  // namespace engine
