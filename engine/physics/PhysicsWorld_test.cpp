/*
 * Steps small scenes through a World and checks which contact events reach which objects, in what
 * order, and how bodies move. Recorder components turn each event into a line of text in the
 * fixture's shared log, and the tests compare that log, or its length, with what the scene's
 * geometry should produce. Objects start at hand-computed distances, so whether a step makes or
 * ends a contact can be worked out from positions, speeds and sizes. Several tests run extra steps
 * after the last expected event to show that nothing is reported twice.
 */
#include "engine/physics/PhysicsWorld.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/loop/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {

// Writes every contact event it receives as "<own object> <event> <other object>".
class Recorder : public Component {
public:
    // Must be set before the first event arrives, because Write dereferences it unchecked; Record
    // does so straight after adding the component.
    std::vector<std::string>* log = nullptr;
    // Optional hook for acting in the middle of event delivery. It runs after the line is logged,
    // so whatever it destroys or creates cannot change the order of that entry.
    std::function<void()> onEnter;
    // Copied on enter only, so a test can read the normal, point and velocity once the step is
    // over; an exit leaves it unchanged.
    Collision lastCollision;

    void OnTriggerEnter(Collider& other) override {
        Write("trigger-enter", other);
        if (onEnter) onEnter();
    }
    void OnTriggerExit(Collider& other) override { Write("trigger-exit", other); }
    void OnCollisionEnter(const Collision& c) override {
        lastCollision = c;
        Write("collision-enter", *c.collider);
        if (onEnter) onEnter();
    }
    void OnCollisionExit(const Collision& c) override { Write("collision-exit", *c.collider); }

private:
    // Reads both names at the moment of the event, so an exit caused by destruction needs the
    // other object to be still readable.
    void Write(const char* what, Collider& other) {
        log->push_back(gameObject().name + " " + what + " " + other.gameObject().name);
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    // A runner-like body: a sphere with a body moving along +z without gravity.
    GameObject* MakeRunner(glm::vec3 at, float speed) {
        // With gravity off the path stays on the z axis: at speed 10, a 0.02 s step moves the
        // sphere by 0.2.
        GameObject* o = GameObject::Create("runner");
        o->transform().SetPosition(at);
        auto* sphere = o->AddComponent<SphereCollider>();
        sphere->radius = 0.5f;
        auto* body = o->AddComponent<Rigidbody>();
        body->useGravity = false;
        body->velocity = {0, 0, speed};
        Record(*o);
        return o;
    }
    GameObject* MakeBox(const std::string& name, glm::vec3 at, bool trigger) {
        // The box gets no Rigidbody, so it can only meet something that has one. Its default size
        // is one unit, so a box at z = 2 spans z = 1.5 to 2.5.
        GameObject* o = GameObject::Create(name);
        o->transform().SetPosition(at);
        o->AddComponent<BoxCollider>()->isTrigger = trigger;
        Record(*o);
        return o;
    }
    Recorder* Record(GameObject& o) {
        auto* r = o.AddComponent<Recorder>();
        r->log = &log;
        return r;
    }

    std::vector<std::string> log;  // outlives the world, whose teardown still reports exits
    World world;
};

TEST_F(PhysicsTest, TriggerEnterAndExitReachBothSidesOnceInOrder) {
    MakeRunner({0, 0, 0}, 10.0f);
    MakeBox("gate", {0, 0, 2}, true);
    // 0.1 s: the runner (radius 0.5) reaches z = 1 and touches the gate's face at z = 1.5.
    world.Step(0.1f);
    EXPECT_EQ(log,
              (std::vector<std::string>{"runner trigger-enter gate", "gate trigger-enter runner"}));
    // Five steps of 0.2 bring the runner from z = 1 to z = 2, the middle of the gate. A lasting
    // contact must not announce itself again.
    world.Run(5, 0.02f);  // inside the gate: nothing new
    EXPECT_EQ(log.size(), 2u);
    // Fifteen more steps add 3 units. The sphere leaves the gate once its centre passes z = 3,
    // which is the far face at 2.5 plus the radius of 0.5.
    world.Run(15, 0.02f);  // z = 5: clear of the gate
    EXPECT_EQ(log,
              (std::vector<std::string>{"runner trigger-enter gate", "gate trigger-enter runner",
                                        "runner trigger-exit gate", "gate trigger-exit runner"}));
    EXPECT_EQ(PhysicsWorld::Current().contactCount(), 0u);
}

// One contact holds a single normal, yet each receiver must see it pointing at itself, so the two
// sides are expected to get opposite signs.
TEST_F(PhysicsTest, CollisionReportsTheOtherSideAndANormalTowardsTheReceiver) {
    GameObject* runner = MakeRunner({0, 0, 0}, 10.0f);
    GameObject* wall = MakeBox("wall", {0, 0, 2}, false);
    world.Step(0.1f);
    ASSERT_EQ(log, (std::vector<std::string>{"runner collision-enter wall",
                                             "wall collision-enter runner"}));
    const Collision& atRunner = runner->GetComponent<Recorder>()->lastCollision;
    EXPECT_EQ(atRunner.collider, wall->GetComponent<BoxCollider>());
    // The wall has a collider but no body, so the runner is told of a null rigidbody.
    EXPECT_EQ(atRunner.rigidbody, nullptr);
    EXPECT_NEAR(atRunner.normal.z, -1.0f, 1e-4f);  // from the wall back towards the runner
    EXPECT_NEAR(atRunner.point.z, 1.5f, 0.05f);
    const Collision& atWall = wall->GetComponent<Recorder>()->lastCollision;
    EXPECT_EQ(atWall.rigidbody, runner->GetComponent<Rigidbody>());
    EXPECT_NEAR(atWall.normal.z, 1.0f, 1e-4f);
    // Seen from the wall, this is the other side's velocity minus its own: 10 - 0.
    EXPECT_NEAR(atWall.relativeVelocity.z, 10.0f, 1e-4f);
}

TEST_F(PhysicsTest, ObjectDestroyingItselfInItsOwnEnterStillGetsItsPartnerTheirEvents) {
    MakeRunner({0, 0, 0}, 10.0f);
    // The coin's near face is at z = 0.5. After one 0.02 s step the runner is at z = 0.2 and
    // reaches 0.7, so they overlap at once.
    GameObject* coin = MakeBox("coin", {0, 0, 1}, true);
    // The destruction is requested while the enter is being delivered, after the runner has
    // already had its own event.
    coin->GetComponent<Recorder>()->onEnter = [coin] { Destroy(coin); };
    // The Ref turns false when the object goes, which the raw pointer could not show.
    const Ref<GameObject> coinRef(coin);
    world.Step(0.02f);
    EXPECT_FALSE(coinRef);
    // The coin was gone at the end of the frame; its end was reported to the runner while the
    // coin could still be read, and never to the dying coin itself.
    EXPECT_EQ(log,
              (std::vector<std::string>{"runner trigger-enter coin", "coin trigger-enter runner",
                                        "runner trigger-exit coin"}));
    EXPECT_EQ(PhysicsWorld::Current().contactCount(), 0u);
    world.Run(5, 0.02f);
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(PhysicsTest, ContactsEndWhenAColliderStopsTakingPart) {
    struct Way {
        const char* name;
        std::function<void(GameObject&)> end;
        std::vector<std::string> expected;
    };
    // Ending only the collider leaves the gate's Recorder enabled, so both objects still hear the
    // exit.
    const std::vector<std::string> both = {"runner trigger-enter gate", "gate trigger-enter runner",
                                           "runner trigger-exit gate", "gate trigger-exit runner"};
    // Ending the whole object takes its Recorder out as well, so the exit reaches the runner
    // alone.
    const std::vector<std::string> runnerOnly = {
        "runner trigger-enter gate", "gate trigger-enter runner", "runner trigger-exit gate"};
    const Way ways[] = {
        {"collider disabled",
         [](GameObject& g) { g.GetComponent<BoxCollider>()->SetEnabled(false); }, both},
        // A deactivated object's components are disabled before its collider goes.
        {"object deactivated", [](GameObject& g) { g.SetActive(false); }, runnerOnly},
        {"collider destroyed", [](GameObject& g) { Destroy(g.GetComponent<BoxCollider>()); }, both},
        {"object destroyed", [](GameObject& g) { Destroy(&g); }, runnerOnly},
        {"object destroyed now", [](GameObject& g) { DestroyImmediate(&g); }, runnerOnly},
    };
    for (const Way& way : ways) {
        // A fresh World for each way keeps contacts from one case out of the next. It hides
        // nothing the helpers need: the objects they create join this one, which is why w.Step
        // reports them.
        World w;
        log.clear();
        MakeRunner({0, 0, 0}, 0.0f);
        GameObject* gate = MakeBox("gate", {0, 0, 0}, true);
        w.Step(0.02f);
        ASSERT_EQ(log.size(), 2u) << way.name;
        // The gate may no longer exist after this call, so the code below uses only the log and
        // the way's own data.
        way.end(*gate);
        w.Step(0.02f);
        EXPECT_EQ(log, way.expected) << way.name;
        EXPECT_EQ(PhysicsWorld::Current().contactCount(), 0u) << way.name;
        w.Run(3, 0.02f);
        EXPECT_EQ(log, way.expected) << way.name << ": nothing after the end";
    }
}

// No step runs while the collider is off, yet the old contact must still end. Re-enabling it
// begins a new contact, giving an exit pair followed by a second enter pair, rather than silence
// because the shapes overlap before and after.
TEST_F(PhysicsTest, ReenabledColliderEntersAgain) {
    MakeRunner({0, 0, 0}, 0.0f);
    GameObject* gate = MakeBox("gate", {0, 0, 0}, true);
    world.Step(0.02f);
    gate->GetComponent<BoxCollider>()->SetEnabled(false);
    gate->GetComponent<BoxCollider>()->SetEnabled(true);
    world.Step(0.02f);
    EXPECT_EQ(log,
              (std::vector<std::string>{"runner trigger-enter gate", "gate trigger-enter runner",
                                        "runner trigger-exit gate", "gate trigger-exit runner",
                                        "runner trigger-enter gate", "gate trigger-enter runner"}));
}

TEST_F(PhysicsTest, OnlyPairsWithABodyOfTheirOwnMeet) {
    MakeBox("left", {0, 0, 0}, true);
    MakeBox("right", {0.5f, 0, 0}, false);  // overlapping, but neither has a body
    GameObject* a = GameObject::Create("a");
    a->AddComponent<Rigidbody>()->isKinematic = true;
    // As a child, the part follows every move of a, so their two spheres stay overlapped
    // throughout; sharing one body is what keeps them from pairing.
    GameObject* part = GameObject::Create("part", a);  // shares a's body
    part->AddComponent<SphereCollider>();
    a->AddComponent<SphereCollider>();
    // The part gets no Recorder, so contacts of its collider show up in the log under the name of
    // a, which holds the body.
    Record(*a);
    a->transform().SetPosition({10, 0, 0});
    GameObject* road = GameObject::Create("road");
    // Placed right on top of a, so only the rule that mesh colliders never pair keeps the log
    // empty.
    road->AddComponent<MeshCollider>();
    road->transform().SetPosition({10, 0, 0});
    world.Run(3, 0.02f);
    EXPECT_TRUE(log.empty());

    // A kinematic body does meet static colliders; the child's contacts reach the body's object.
    a->transform().SetPosition({0, 0, 0});
    world.Step(0.02f);
    // Two spheres against two boxes make four pairs with two lines each. The lines starting with
    // "a" appear twice, once for its own sphere and once for the part's, while the boxes name the
    // exact object they touched. The order between pairs is left open.
    EXPECT_THAT(log,
                ::testing::UnorderedElementsAre(
                    "a trigger-enter left", "left trigger-enter a", "a collision-enter right",
                    "right collision-enter a", "a trigger-enter left", "left trigger-enter part",
                    "a collision-enter right", "right collision-enter part"));
}

// The object with the collider hears the contact first, then the parent holding the body. The gate
// is told once, and of the feet rather than the runner, because the other side is identified by
// its collider.
TEST_F(PhysicsTest, BodyOnAParentHearsItsChildCollidersContacts) {
    GameObject* runner = GameObject::Create("runner");
    runner->AddComponent<Rigidbody>()->useGravity = false;
    Record(*runner);
    GameObject* feet = GameObject::Create("feet", runner);
    feet->AddComponent<CapsuleCollider>();
    Record(*feet);
    MakeBox("gate", {0, 0, 0}, true);
    world.Step(0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"feet trigger-enter gate", "runner trigger-enter gate",
                                             "gate trigger-enter feet"}));
    EXPECT_EQ(feet->GetComponent<CapsuleCollider>()->attachedRigidbody(),
              runner->GetComponent<Rigidbody>());
}

TEST_F(PhysicsTest, CallbacksMayCreateCollidersThatPairFromTheNextStep) {
    MakeRunner({0, 0, 0}, 0.0f);
    GameObject* gate = MakeBox("gate", {0, 0, 0}, true);
    // Runs inside event delivery, so the physics must cope with its collider list growing at that
    // point. The new box has no hook of its own, so nothing spawns further boxes. It also overlaps
    // the gate, but neither has a body, so only the runner meets it.
    gate->GetComponent<Recorder>()->onEnter = [this] {
        if (!GameObject::Create("x")) return;
        MakeBox("spawned", {0, 0, 0}, true);
    };
    world.Step(0.02f);
    world.Step(0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{
                       "runner trigger-enter gate", "gate trigger-enter runner",
                       "runner trigger-enter spawned", "spawned trigger-enter runner"}));
}

// A proxy points at its collider's cached shape, so every kind of change here has to refresh that
// cache. The radius is a plain float with no setter to announce a change; the step must notice it.
TEST_F(PhysicsTest, MovedOrResizedStaticCollidersAreSeenAtTheNextStep) {
    GameObject* runner = MakeRunner({0, 0, 0}, 0.0f);
    GameObject* holder = GameObject::Create("holder");
    GameObject* gate = MakeBox("gate", {0, 0, 5}, true);
    gate->SetParent(holder);
    // The gate spans z = 4.5 to 5.5 and the sphere ends at 0.5, so the starting layout has no
    // contact.
    world.Step(0.02f);
    ASSERT_TRUE(log.empty());
    // Each change alone brings the gate onto the runner, and the next undoes it.
    struct Change {
        const char* name;
        std::function<void()> on, off;
    };
    auto* box = gate->GetComponent<BoxCollider>();
    auto* sphere = runner->GetComponent<SphereCollider>();
    const Change changes[] = {
        {"own position",
         [&] {
             gate->transform().SetLocalPosition({0, 0, 0.5f});
         },
         [&] {
             gate->transform().SetLocalPosition({0, 0, 5});
         }},
        {"parent position",
         [&] {
             holder->transform().SetPosition({0, 0, -4.5f});
         },
         [&] {
             holder->transform().SetPosition({0, 0, 0});
         }},
        {"size",
         [&] {
             // Half of 10 reaches back from the centre at z = 5 to z = 0, inside the sphere.
             box->size = {1, 1, 10};
         },
         [&] {
             box->size = {1, 1, 1};
         }},
        {"centre",
         [&] {
             box->center = {0, 0, -4.5f};
         },
         [&] {
             box->center = {0, 0, 0};
         }},
        {"radius", [&] { sphere->radius = 5.0f; }, [&] { sphere->radius = 0.5f; }},
        {"scale",
         [&] {
             // Scaling the parent shrinks both the offset and the box: the centre moves to z = 0.5
             // and the depth becomes 0.1, so the near face at 0.45 is just within the radius of
             // 0.5.
             holder->transform().SetLocalScale({1, 1, 0.1f});
         },
         [&] {
             holder->transform().SetLocalScale({1, 1, 1});
         }},
    };
    for (const Change& c : changes) {
        log.clear();
        c.on();
        world.Step(0.02f);
        // Two enters after the change and two exits after undoing it make four; each change thus
        // leaves the scene apart again for the next.
        EXPECT_EQ(log.size(), 2u) << c.name;
        c.off();
        world.Step(0.02f);
        EXPECT_EQ(log.size(), 4u) << c.name;
    }
}

TEST_F(PhysicsTest, BodiesFallAndSpinUnlessKinematicOrAsleep) {
    auto body = [](const char* name) {
        GameObject* o = GameObject::Create(name);
        return o->AddComponent<Rigidbody>();
    };
    Rigidbody* falling = body("falling");
    Rigidbody* kinematic = body("kinematic");
    kinematic->isKinematic = true;
    kinematic->velocity = {1, 0, 0};
    Rigidbody* sleeper = body("sleeper");
    sleeper->velocity = {1, 2, 3};
    sleeper->angularVelocity = {0, 1, 0};
    sleeper->Sleep();
    Rigidbody* spinner = body("spinner");
    spinner->useGravity = false;
    spinner->angularVelocity = {0, glm::radians(90.0f), 0};

    world.Run(50, 0.02f);  // one second
    EXPECT_NEAR(falling->velocity.y, -9.81f, 1e-3f);
    // Each step adds gravity before moving, so the fall is 9.81 * 0.02 * 0.02 * (1 + ... + 50),
    // about 5.00, against the exact 4.905. The tolerance covers that difference of about 0.1.
    EXPECT_NEAR(falling->transform().position().y, -0.5f * 9.81f, 0.15f);
    EXPECT_EQ(kinematic->transform().position(), glm::vec3(0.0f));
    EXPECT_TRUE(sleeper->IsSleeping());
    EXPECT_EQ(sleeper->transform().position(), glm::vec3(0.0f));
    EXPECT_EQ(sleeper->velocity, glm::vec3(1, 2, 3));
    // Angular velocity is given in radians, but eulerAngles reports degrees.
    EXPECT_NEAR(spinner->transform().eulerAngles().y, 90.0f, 0.01f);

    sleeper->WakeUp();
    // With gravity off, the velocity kept through the sleep is the only thing moving it: one
    // second at (1, 2, 3) gives x = 1 and z = 3.
    sleeper->useGravity = false;
    world.Run(50, 0.02f);
    EXPECT_NEAR(sleeper->transform().position().x, 1.0f, 1e-4f);
    EXPECT_NEAR(sleeper->transform().position().z, 3.0f, 1e-4f);
}

}  // namespace
}  // namespace engine
