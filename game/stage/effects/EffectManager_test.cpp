/*
 * Checks the effect pools through the public calls, using the real templates except where a
 * missing one is the point. Reuse is seen from outside in two ways: by comparing the addresses of
 * returned systems, and by counting the particle systems in the scene before and after a call.
 * Time passes only through Step and Run, so a burst can be checked only after a step.
 */
#include "game/stage/effects/EffectManager.h"

#include <stdexcept>

#include <gtest/gtest.h>

#include "engine/loop/World.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

using CreateFn = engine::ParticleSystem* (EffectManager::*)(const glm::vec3&);

TEST(EffectManager, EachEffectPlaysAtItsPositionAtTheTopLevelAndRemovesItself) {
    engine::World world;
    EffectManager* manager = EffectManager::Create(nullptr);
    ASSERT_EQ(EffectManager::Instance(), manager);
    const struct {
        const char* name;
        CreateFn create;
    } cases[] = {{"coin", &EffectManager::CreateCoinEffect},
                 {"confetti", &EffectManager::CreateConfettiEffect},
                 {"dirty", &EffectManager::CreateDirtyCloud},
                 {"puff", &EffectManager::CreatePuffCloud}};
    for (const auto& c : cases) {
        const glm::vec3 at(3, 1, 40);
        // Held as a Ref because the effect may be destroyed or merely switched off by the time it
        // is tested again.
        engine::Ref<engine::ParticleSystem> effect((manager->*c.create)(at));
        ASSERT_TRUE(effect) << c.name;
        EXPECT_EQ(effect->gameObject().parent(), nullptr) << c.name;
        EXPECT_EQ(effect->transform().position(), at) << c.name;
        world.Step(0.05f);
        ASSERT_GT(effect->particleCount(), 0) << c.name;
        // Particles are born where the effect stands, not at the origin.
        EXPECT_LT(glm::distance(effect->particles()[0].position, at), 3.0f) << c.name;
        world.Run(200, 0.05f);
        // Both endings pass: an object that is gone, or one gone inactive to wait in its pool.
        EXPECT_FALSE(effect && effect->gameObject().activeInHierarchy())
            << c.name << " is still playing after 10 s";
    }
}

// The goal's confetti is copied with the stage: the win takes the idle copy, and a copy the
// stage keeps (it parents the confetti to itself) no longer counts as idle.
TEST(EffectManager, ThePrewarmedConfettiIsTheOneTheWinPlays) {
    engine::World world;
    EffectManager* manager = EffectManager::Create(nullptr);
    // Passing true counts inactive systems too, which idle copies are. A template may hold several
    // systems, so the counts are compared with each other and not with a fixed number.
    const auto systems = [&] {
        return world.scene().FindObjectsOfType<engine::ParticleSystem>(true).size();
    };
    manager->PrewarmConfetti(1);
    const std::size_t prewarmed = systems();
    manager->PrewarmConfetti(1);
    EXPECT_EQ(systems(), prewarmed) << "topped up, not added to";
    engine::GameObject* stage = engine::GameObject::Create("Stage");
    engine::Ref<engine::ParticleSystem> confetti(manager->CreateConfettiEffect({0, 1, 50}));
    EXPECT_EQ(systems(), prewarmed) << "the idle copy is played";
    // Taking a parent ends this copy's time as a pool member, so the next PrewarmConfetti(1)
    // counts no idle copy and has to make one.
    confetti->gameObject().SetParent(stage, true);
    world.Step(0.05f);
    EXPECT_GT(confetti->particleCount(), 0);
    manager->PrewarmConfetti(1);
    EXPECT_GT(systems(), prewarmed) << "the next stage gets a copy of its own";
}

TEST(EffectManager, EndedEffectsArePlayedAgainFromThePool) {
    engine::World world;
    EffectManager* manager = EffectManager::Create(nullptr);
    manager->PrewarmPuffClouds(2);
    const auto puffs = [&] {
        return world.scene().FindObjectsOfType<engine::ParticleSystem>(true).size();
    };
    const std::size_t prewarmed = puffs();
    world.Step(0.05f);
    // Idle copies wait unseen and make nothing.
    for (auto* ps : world.scene().FindObjectsOfType<engine::ParticleSystem>(true))
        EXPECT_EQ(ps->particleCount(), 0);

    engine::Ref<engine::ParticleSystem> a(manager->CreatePuffCloud({0, 1, 0}));
    // The first request woke one copy, so the scan skips it and takes the other.
    engine::Ref<engine::ParticleSystem> b(manager->CreatePuffCloud({4, 1, 0}));
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(puffs(), prewarmed) << "the prewarmed copies are used first";
    world.Step(0.05f);
    EXPECT_GT(a->particleCount(), 0);
    EXPECT_LT(glm::distance(b->particles()[0].position, glm::vec3(4, 1, 0)), 3.0f);

    world.Run(40, 0.05f);  // 2 s: both puffs are over
    ASSERT_TRUE(a);
    EXPECT_FALSE(a->gameObject().activeSelf());
    engine::Ref<engine::ParticleSystem> again(manager->CreatePuffCloud({0, 1, 30}));
    // Both puffs are over, so either may be handed out; the order of the scan is not part of what
    // is promised.
    EXPECT_TRUE(again.get() == a.get() || again.get() == b.get());
    EXPECT_EQ(again->transform().position(), glm::vec3(0, 1, 30));
    world.Step(0.05f);
    EXPECT_LT(glm::distance(again->particles()[0].position, glm::vec3(0, 1, 30)), 3.0f);

    // A copy moved under another object belongs to it and is never handed out again.
    auto* owner = engine::GameObject::Create("Stage");
    again->gameObject().SetParent(owner, true);
    // By now the puff has run out and is inactive, so its parent is the one thing that keeps Spawn
    // from choosing it.
    world.Run(40, 0.05f);
    engine::Ref<engine::ParticleSystem> next(manager->CreatePuffCloud({0, 0, 0}));
    EXPECT_NE(next.get(), again.get());
    EXPECT_EQ(next->gameObject().parent(), nullptr);
}

TEST(EffectManager, NewestManagerReplacesTheLiveOneAndSurvivesSceneChanges) {
    engine::World world;
    engine::Ref<EffectManager> first(EffectManager::Create(nullptr));
    // Idle copies stand at the top level and not under the manager, so destroying its object alone
    // would leave them behind.
    first->PrewarmPuffClouds(3);
    engine::Ref<EffectManager> second(EffectManager::Create(nullptr));
    EXPECT_FALSE(first);
    ASSERT_TRUE(second);
    EXPECT_EQ(EffectManager::Instance(), second.get());
    // OnDestroy removes the copies with Destroy, not DestroyImmediate, hence a step before they
    // are counted.
    world.Step(0.02f);
    EXPECT_TRUE(world.scene().FindObjectsOfType<engine::ParticleSystem>(true).empty())
        << "the replaced manager's idle copies went with it";
    world.LoadScene("empty");
    world.Step(0.02f);
    EXPECT_TRUE(second);
    // Instance turns null without further work, because the slot's Ref no longer has an object.
    engine::DestroyImmediate(&second->gameObject());
    EXPECT_EQ(EffectManager::Instance(), nullptr);
}

TEST(EffectManager, MissingTemplateNamesTheField) {
    engine::World world;
    // Added straight to a bare object, the component gets no template data, so its effect fields
    // stay null.
    auto* manager = engine::GameObject::Create("Effects")->AddComponent<EffectManager>();
    try {
        manager->CreatePuffCloud({0, 0, 0});
        FAIL() << "expected an error";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("puffCloud"), std::string::npos) << e.what();
    }
}
