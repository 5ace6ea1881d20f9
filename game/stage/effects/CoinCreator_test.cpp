/*
 * Checks the creator's single live slot and its placing of coins, then the coin's spin and pickup.
 * Each test builds its own World first, and the creator tests use the real template through
 * Create. Refs are held where an object is expected to die, because they can still be tested
 * afterwards.
 */
#include "game/stage/effects/CoinCreator.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "engine/loop/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "game/stage/effects/Coin.h"

TEST(CoinCreator, SecondCreatorDestroysTheFirstAndStaysRegistered) {
    engine::World world;
    engine::Ref<CoinCreator> first(CoinCreator::Create(nullptr));
    ASSERT_EQ(CoinCreator::Instance(), first.get());
    engine::Ref<CoinCreator> second(CoinCreator::Create(nullptr));
    // No world step comes between, so this holds only because Awake destroys the earlier object
    // immediately.
    EXPECT_FALSE(first);
    ASSERT_TRUE(second);
    EXPECT_EQ(CoinCreator::Instance(), second.get());
}

TEST(CoinCreator, CoinStandsUnderTheCreatorAtTheWorldPosition) {
    engine::World world;
    CoinCreator* creator = CoinCreator::Create(nullptr);
    // With this offset, a position wrongly taken as local would put the coin at (11, 2, 3).
    creator->transform().SetPosition({10, 0, 0});
    Coin* coin = creator->CreateCoin({1, 2, 3});
    EXPECT_EQ(coin->gameObject().parent(), &creator->gameObject());
    const glm::vec3 p = coin->transform().position();
    EXPECT_NEAR(glm::distance(p, glm::vec3(1, 2, 3)), 0.0f, 1e-5f);
}

TEST(Coin, SpinsByItsRateInItsSpace) {
    engine::World world;
    auto* object = engine::GameObject::Create("Coin");
    object->transform().SetLocalEulerAngles({90, 0, 0});
    auto* coin = object->AddComponent<Coin>();
    coin->rotation = {0, 90, 0};
    // About its own y (tipped forward by the pitch) versus the world's up.
    for (Coin::Space space : {Coin::Space::Self, Coin::Space::World}) {
        coin->space = space;
        // Each pass starts from the same tilt, or the World pass would add to the turn left by the
        // Self pass.
        object->transform().SetLocalEulerAngles({90, 0, 0});
        // Ten steps of 0.1 s at 90 degrees per second make a quarter turn, the angle used in
        // `spin`.
        world.Run(10, 0.1f);
        const glm::quat tipped = engine::QuatFromEuler({90, 0, 0});
        const glm::quat spin = engine::QuatFromEuler({0, 90, 0});
        const glm::quat expected = space == Coin::Space::Self ? tipped * spin : spin * tipped;
        // A quaternion and its negative are the same rotation, hence the absolute value of the dot
        // product.
        EXPECT_GT(std::abs(glm::dot(object->transform().rotation(), expected)), 0.9999f)
            << static_cast<int>(space);
    }
}

TEST(Coin, AnyTriggerContactTakesTheCoin) {
    engine::World world;
    CoinCreator* creator = CoinCreator::Create(nullptr);
    engine::Ref<Coin> coin(creator->CreateCoin({0, 1, 0}));
    auto* other = engine::GameObject::Create("Crate");
    other->transform().SetPosition({0, 1, 5});
    other->AddComponent<engine::BoxCollider>();
    auto* body = other->AddComponent<engine::Rigidbody>();
    body->isKinematic = true;
    world.Run(5, 0.02f);
    EXPECT_TRUE(coin);
    other->transform().SetPosition({0, 1, 0});
    world.Run(3, 0.02f);
    EXPECT_FALSE(coin);
}
