// One physics step of a stage-like scene: 300 trigger gates along the road under a generator
// object and one runner body moving through them.
#include <benchmark/benchmark.h>

#include "engine/loop/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace {

// Only Step and the wrap-around check are timed; the scene is built once, before the loop.
void BM_PhysicsStep300Triggers(benchmark::State& state) {
    engine::World world;
    engine::GameObject* stage = engine::GameObject::Create("Stage");
    engine::GameObject* generator = engine::GameObject::Create("Generator", stage);
    for (int i = 0; i < 300; ++i) {
        engine::GameObject* gate = engine::GameObject::Create("Gate", generator);
        // Gates alternate sides, one per unit of z from 10 to 309, with yaws of 0 to 6 degrees.
        // Gate 4 sits at x -1.5, z 14, turned 4 degrees. An unturned left gate reaches x -0.25, so
        // the runner's 0.5 radius at x 0 overlaps gates on both sides.
        gate->transform().SetLocalPosition({i % 2 == 0 ? -1.5f : 1.5f, 1.0f, 10.0f + i});
        gate->transform().SetLocalEulerAngles({0.0f, static_cast<float>(i % 7), 0.0f});
        auto* box = gate->AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        box->size = {2.5f, 2.0f, 0.3f};
    }
    engine::GameObject* runner = engine::GameObject::Create("Runner", stage);
    runner->AddComponent<engine::SphereCollider>()->radius = 0.5f;
    auto* body = runner->AddComponent<engine::Rigidbody>();
    body->useGravity = false;
    body->velocity = {0.0f, 0.0f, 9.0f};
    engine::PhysicsWorld& physics = engine::PhysicsWorld::Current();
    for (auto _ : state) {
        physics.Step(0.02f);
        // Each step moves the runner 9 * 0.02 = 0.18, so a lap takes about 1778 steps. Without the
        // return it would leave the last gate behind and later steps would measure no contacts.
        if (runner->transform().position().z > 320.0f) runner->transform().SetPosition({0, 1, 0});
    }
    state.counters["colliders"] = static_cast<double>(physics.colliderCount());
}
BENCHMARK(BM_PhysicsStep300Triggers)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
