/*
 * Checks the rotation conventions, the angle ranges and the parent-space conversions of Transform
 * against values worked out by hand. The hierarchy tests build real objects inside a local World,
 * and each step of the parenting test starts from the placement the previous step left behind.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/loop/World.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {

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
    // The tolerance is wider than the default because each angle passes through radians, a
    // quaternion, a matrix and inverse trigonometry in single precision.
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
    // The parent's scale stretches the local offset from 1 to 2 along z, its yaw of 90 turns that
    // onto +x, and its position adds 10.
    ExpectNear(child->transform().position(), {12, 0, 0});
    ExpectNear(child->transform().lossyScale(), {2, 2, 2});

    child->SetParent(nullptr, true);  // keeps its world placement
    ExpectNear(child->transform().position(), {12, 0, 0});
    ExpectNear(child->transform().eulerAngles(), {0, 90, 0}, 1e-3f);
    ExpectNear(child->transform().localScale(), {2, 2, 2});

    GameObject* other = GameObject::Create("other");
    other->transform().SetPosition({0, 5, 0});
    child->SetParent(other, false);  // keeps its local placement
    // Without a parent the child's local position had become (12, 0, 0); kept as it is under the
    // new parent, it gains that parent's 5 in y.
    ExpectNear(child->transform().position(), {12, 5, 0});
    // The child already sits under this object, so the call would close a loop in the hierarchy.
    EXPECT_THROW(other->SetParent(child), std::invalid_argument);
}

TEST(TransformTest, PointsRoundTripAndLookAt) {
    World world;
    GameObject* o = GameObject::Create("o");
    o->transform().SetPosition({1, 2, 3});
    o->transform().SetEulerAngles({10, 40, 5});
    const glm::vec3 p(4, -1, 7);
    ExpectNear(o->transform().InverseTransformPoint(o->transform().TransformPoint(p)), p);
    // The target lies 10 units along +z from the object, so the earlier pitch, yaw and roll must
    // all be gone from forward.
    o->transform().LookAt({1, 2, 13});
    ExpectNear(o->transform().forward(), {0, 0, 1});
}

}  // namespace
}  // namespace engine
