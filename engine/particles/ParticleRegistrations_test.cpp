/*
 * Builds one prefab from JSON inside a fresh World, instantiates it and checks that authored
 * values, enum names and the fallbacks for omitted keys reach the ParticleSystem.
 */
#include <gtest/gtest.h>

#include "engine/assets/Prefab.h"
#include "engine/loop/World.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/Json.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {

TEST(ParticleRegistrations, EffectTemplatesCarryTheirSettings) {
    World world;
    Prefab puff("Effects/Puff", "Puff.prefab.json", Json::parse(R"({
        "name": "Puff",
        "components": [{
            "type": "ParticleSystem", "looping": false, "duration": 0.5, "playOnAwake": false,
            "startLifetime": {"min": 0.3, "max": 0.6}, "startSpeed": {"min": 2},
            "startColor": "#ff8000", "gravityModifier": 0.5, "simulationSpace": "World",
            "rateOverTime": 0, "bursts": [{"time": 0, "count": 12}],
            "shape": {"type": "Sphere", "radius": 0.4}, "stopAction": "Destroy"
        }]})"));
    auto* ps = Instantiate(puff)->GetComponent<ParticleSystem>();
    // Ends the test here if the component is missing, since the lines below dereference it.
    ASSERT_NE(ps, nullptr);
    EXPECT_FALSE(ps->looping);
    // playOnAwake defaults to true, so this also shows that the template's false was in place
    // before OnEnable could call Play.
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_FLOAT_EQ(ps->startLifetime.min, 0.3f);
    EXPECT_FLOAT_EQ(ps->startLifetime.max, 0.6f);
    EXPECT_FLOAT_EQ(ps->startSpeed.max, 2.0f);  // a range without max is constant
    // The template gives no startColorMax, so it must follow #ff8000 and not stay at its default
    // white.
    EXPECT_EQ(ps->startColorMax, ps->startColor);
    EXPECT_EQ(ps->simulationSpace, ParticleSpace::World);
    ASSERT_EQ(ps->bursts.size(), 1u);
    EXPECT_EQ(ps->bursts[0].count, 12);
    EXPECT_EQ(ps->shape.type, ParticleShapeType::Sphere);
    EXPECT_EQ(ps->stopAction, ParticleStopAction::Destroy);
}

}  // namespace
}  // namespace engine
