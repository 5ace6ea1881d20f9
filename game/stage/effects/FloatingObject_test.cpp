/*
 * Checks the two phases of the float by stepping a World: the pop-in that stops short of full
 * size, and the bob that goes on.
 */
#include "game/stage/effects/FloatingObject.h"

#include <gtest/gtest.h>

#include "engine/loop/World.h"
#include "engine/platform/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace {

engine::GameObject* Floater(const char* name) {
    auto* object = engine::GameObject::Create(name);
    object->transform().SetLocalScale({1, 1, 1});
    object->AddComponent<FloatingObject>();
    return object;
}

}  // namespace

TEST(FloatingObject, PopInIsCutOffWhereItStands) {
    engine::World world;
    engine::GameObject* object = Floater("Float");
    world.Run(10, 0.05f);  // 0.5 s: the pop-in was cut at 0.2 of its 0.3 s
    const glm::vec3 s = object->transform().localScale();
    EXPECT_GT(s.x, 0.5f);
    EXPECT_LT(s.x, 0.999f);
    world.Run(20, 0.05f);
    // Exact equality is meant: after the cut no tween touches the scale.
    EXPECT_EQ(object->transform().localScale(), s);
}

TEST(FloatingObject, TwoFloatersBobIndependentlyAndNeverStop) {
    engine::World world;
    // A fixed seed gives the same two start delays on each run, so the comparison below cannot
    // fail by chance.
    engine::Random::InitState(7);
    engine::GameObject* a = Floater("A");
    engine::GameObject* b = Floater("B");
    float aMax = 0, bMax = 0, aMin = 10, bMin = 10;
    bool differ = false;
    for (int frame = 0; frame < 400; ++frame) {  // 20 s
        world.Step(0.05f);
        const float ya = a->transform().position().y, yb = b->transform().position().y;
        differ = differ || std::abs(ya - yb) > 0.05f;
        // Frames 301 to 399 cover 4.95 s, more than the 4 s of one full rise and fall, so both
        // ends of the travel are sampled.
        if (frame > 300) {
            aMax = std::max(aMax, ya), bMax = std::max(bMax, yb);
            aMin = std::min(aMin, ya), bMin = std::min(bMin, yb);
        }
    }
    EXPECT_TRUE(differ);
    // Still bobbing through most of its 3-unit span after 15 s.
    EXPECT_GT(aMax - aMin, 2.5f);
    EXPECT_GT(bMax - bMin, 2.5f);
    // The bob starts from height 0 and rises by 3; the margin is for rounding.
    EXPECT_LE(aMax, 3.0f + 1e-4f);
    EXPECT_GE(aMin, -1e-4f);
}
