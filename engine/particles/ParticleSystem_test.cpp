#include "engine/particles/ParticleSystem.h"

#include <limits>

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/loop/World.h"
#include "engine/platform/AllocationCounter.h"
#include "engine/platform/Random.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {

class ParticleSystemTest : public ::testing::Test {
protected:
    // A system on a new object, configured before it first becomes active.
    ParticleSystem* Make(const std::string& name, GameObject* parent = nullptr,
                         bool playOnAwake = true) {
        GameObject* o = GameObject::Create(name, parent);
        o->SetActive(false);
        auto* ps = o->AddComponent<ParticleSystem>();
        ps->playOnAwake = playOnAwake;
        ps->rateOverTime = 10.0f;
        o->SetActive(true);
        return ps;
    }
    World world;
};

TEST_F(ParticleSystemTest, EmitsAtItsRateAndBurstsEachCycle) {
    Random::InitState(7);
    ParticleSystem* ps = Make("fx");
    ps->duration = 1.0f;
    ps->bursts = {{0.0f, 5}, {0.5f, 3}};
    world.Run(8, 0.125f);  // one whole cycle, in steps that add up exactly
    EXPECT_EQ(ps->particleCount(), 10 + 5 + 3);
    world.Run(3, 0.125f);  // the next cycle's first burst, and the rate goes on
    EXPECT_EQ(ps->particleCount(), 18 + 5 + 3);
    EXPECT_TRUE(ps->isPlaying());
    for (const Particle& p : ps->particles()) {
        EXPECT_GT(p.remainingLifetime, 0.0f);
        EXPECT_NEAR(glm::length(p.velocity), 5.0f, 1e-4f);
    }
}

// Play makes room for every particle the system will have alive, so its bursts and its rate
// allocate nothing as they come, on the first play and the next.
TEST_F(ParticleSystemTest, APlayedSystemAllocatesNothingAsItsParticlesCome) {
    ParticleSystem* burst = Make("puff", nullptr, false);
    burst->rateOverTime = 0.0f;
    burst->looping = false;
    burst->duration = 0.5f;
    burst->startLifetime = {0.4f, 0.7f};
    burst->bursts = {{0.0f, 30}, {0.2f, 12}};
    ParticleSystem* stream = Make("sparkle", nullptr, false);
    stream->looping = true;
    stream->duration = 0.5f;
    stream->rateOverTime = 60.0f;
    stream->startLifetime = {0.5f, 1.5f};
    stream->bursts = {{0.0f, 5}};
    EXPECT_EQ(burst->PeakCount(), 43);
    EXPECT_EQ(stream->PeakCount(), 60 * 1.5 + 5 * 3 + 1);
    stream->maxParticles = 50;
    EXPECT_EQ(stream->PeakCount(), 50);
    // An endless lifetime asks for the most, with bursts or without (no rate: not a number).
    burst->startLifetime = {1.0f, std::numeric_limits<float>::infinity()};
    burst->maxParticles = 80;
    EXPECT_EQ(burst->PeakCount(), 80);
    burst->bursts.clear();
    EXPECT_EQ(burst->PeakCount(), 80);
    burst->bursts = {{0.0f, 30}, {0.2f, 12}};
    burst->startLifetime = {0.4f, 0.7f};

    Random::InitState(3);      // the draws' state is made on first use
    world.Step(1.0f / 60.0f);  // and the World's on its first frame
    for (int play = 0; play < 2; ++play) {
        burst->Play();
        stream->Play();
        const std::uint64_t before = AllocationCount();
        int most = 0;
        for (int frame = 0; frame < 120; ++frame) {
            world.Step(1.0f / 60.0f);
            most = std::max(most, stream->particleCount());
        }
        EXPECT_EQ(AllocationCount() - before, 0u) << "play " << play;
        EXPECT_EQ(most, 50);
        EXPECT_TRUE(burst->isStopped());
        stream->Stop();
    }
}

TEST_F(ParticleSystemTest, OneShotStopsByItselfAndCanRemoveItsObject) {
    ParticleSystem* ps = Make("puff");
    ps->looping = false;
    ps->duration = 1.0f;
    ps->startLifetime = 0.5f;
    ps->stopAction = ParticleStopAction::Destroy;
    const Ref<GameObject> object(ps->gameObject());
    world.Run(10, 0.1f);
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_GT(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isPlaying());  // still playing while its last particles live
    world.Run(6, 0.1f);
    EXPECT_FALSE(object);
}

TEST_F(ParticleSystemTest, PlayPauseAndStopReachTheWholeTree) {
    ParticleSystem* root = Make("root");
    ParticleSystem* child = Make("child", &root->gameObject());
    ParticleSystem* hidden = Make("hidden", &child->gameObject());
    hidden->gameObject().SetActive(false);
    world.Run(5, 0.1f);
    const int rootCount = root->particleCount();
    ASSERT_GT(rootCount, 0);

    root->Pause();
    EXPECT_TRUE(root->isPaused() && child->isPaused() && hidden->isPaused());
    EXPECT_FALSE(root->isPlaying());
    const float rootTime = root->time();
    world.Run(5, 0.1f);
    EXPECT_EQ(root->particleCount(), rootCount);  // frozen, nothing lost
    EXPECT_EQ(root->time(), rootTime);

    root->Play();  // resumes where it stood
    EXPECT_TRUE(root->isPlaying() && child->isPlaying() && hidden->isPlaying());
    world.Step(0.1f);
    EXPECT_NEAR(root->time(), rootTime + 0.1f, 1e-5f);

    root->Pause(false);  // the root alone
    EXPECT_TRUE(root->isPaused());
    EXPECT_TRUE(child->isPlaying());

    root->Stop();  // stops emitting; the particles already out live on
    EXPECT_TRUE(root->isStopped() && child->isStopped() && hidden->isStopped());
    const int childCount = child->particleCount();
    world.Step(0.1f);
    EXPECT_EQ(child->particleCount(), childCount);
    EXPECT_TRUE(child->HasLiveParticles());
    root->Clear();
    EXPECT_EQ(root->particleCount() + child->particleCount(), 0);

    root->Play();  // a stopped system starts its cycle again
    EXPECT_EQ(root->time(), 0.0f);
}

TEST_F(ParticleSystemTest, PlayOnAwakeOffWaitsForPlay) {
    ParticleSystem* ps = Make("idle", nullptr, false);
    world.Run(5, 0.1f);
    EXPECT_TRUE(ps->isStopped());
    EXPECT_EQ(ps->particleCount(), 0);
    ps->Emit(3);  // emitting by hand works in any state
    EXPECT_EQ(ps->particleCount(), 3);
}

TEST_F(ParticleSystemTest, ShapesSpeedAndGravityPlaceParticles) {
    ParticleSystem* cone = Make("cone", nullptr, false);
    cone->shape.angle = 0.0f;
    cone->shape.radius = 0.5f;
    cone->startSpeed = ParticleRange(2.0f, 4.0f);
    cone->Emit(50);
    for (const Particle& p : cone->particles()) {
        EXPECT_LE(glm::length(p.position), 0.5f + 1e-5f);
        EXPECT_NEAR(glm::normalize(p.velocity).z, 1.0f, 1e-5f);
        EXPECT_GE(glm::length(p.velocity), 2.0f - 1e-5f);
        EXPECT_LE(glm::length(p.velocity), 4.0f + 1e-5f);
    }

    ParticleSystem* world_ = Make("sphere", nullptr, false);
    world_->transform().SetPosition({10, 0, 0});
    world_->shape.type = ParticleShapeType::Sphere;
    world_->shape.radius = 2.0f;
    world_->simulationSpace = ParticleSpace::World;
    world_->startSpeed = 0.0f;
    world_->gravityModifier = 1.0f;
    world_->Emit(20);
    for (const Particle& p : world_->particles())
        EXPECT_LE(glm::length(p.position - glm::vec3(10, 0, 0)), 2.0f + 1e-4f);
    const glm::vec3 before = world_->particles()[0].position;
    world_->Stop(false);  // stopped particles still fall
    for (int i = 0; i < 10; ++i) world_->Simulate(0.1f);
    const float fell = before.y - world_->particles()[0].position.y;
    EXPECT_NEAR(fell, 0.5f * 9.81f, 1e-3f);
}

}  // namespace
}  // namespace engine
