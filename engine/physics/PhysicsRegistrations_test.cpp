/*
 * Checks that authored physics components reach an instance through a prefab with their values
 * intact, and that the copied collider finds the body beside it. A capsule direction out of range
 * must fail with an error that names both the file and the field.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/AssetTraits.h"
#include "engine/assets/Prefab.h"
#include "engine/loop/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Json.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {

TEST(PhysicsRegistrations, TemplatesCarryCollidersAndBodies) {
    World world;
    Prefab gate("Test/Gate", "Gate.prefab.json", Json::parse(R"({
        "name": "Gate",
        "components": [
            {"type": "BoxCollider", "isTrigger": true, "center": [0, 1, 0], "size": [3, 2, 0.5]},
            {"type": "Rigidbody", "isKinematic": true, "useGravity": false}
        ]})"));
    GameObject* copy = Instantiate(gate);
    auto* box = copy->GetComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger);
    EXPECT_EQ(box->center, glm::vec3(0, 1, 0));
    EXPECT_EQ(box->size, glm::vec3(3, 2, 0.5f));
    EXPECT_TRUE(copy->GetComponent<Rigidbody>()->isKinematic);
    EXPECT_FALSE(copy->GetComponent<Rigidbody>()->useGravity);
    // Being kinematic does not matter here: the lookup asks only whether the body is registered.
    EXPECT_EQ(box->attachedRigidbody(), copy->GetComponent<Rigidbody>());

    try {
        Prefab bad("Test/Bad", "Bad.prefab.json", Json::parse(R"({
            "name": "Bad", "components": [{"type": "CapsuleCollider", "direction": 3}]})"));
        // The constructor or this call may be the one to throw; the failure below is reached only
        // when neither does.
        bad.prototype();
        FAIL() << "a capsule direction of 3 was accepted";
    } catch (const AssetError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("Bad.prefab.json"), std::string::npos) << message;
        EXPECT_NE(message.find("direction"), std::string::npos) << message;
    }
}

}  // namespace
}  // namespace engine
