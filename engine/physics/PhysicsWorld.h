#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/loop/World.h"
#include "engine/physics/Overlap.h"
#include "engine/scene/Ref.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

// The physics of one World: its enabled colliders and bodies, and the contacts between them.
// It lives in the World's state (PhysicsWorld::Current()) and joins the World's fixed step:
//   1. integrate awake, non-kinematic bodies (gravity, then velocity and angular velocity);
//   2. place every collider, sweep and prune along the axis of widest spread, test the
//      candidate pairs' shapes (oriented boxes, spheres, capsules; mesh colliders never pair);
//   3. compare with the last step's contacts and deliver exits, then enters, to the enabled
//      components of both objects (and of a parent object holding the body).
// A pair is considered only when at least one side has a Rigidbody and the two do not share
// one. Objects awaiting destruction receive no contact events. Steps allocate nothing once the
// working lists have grown to the scene's size.
class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The current World's physics, created (and hooked into its fixed step) on first use.
    static PhysicsWorld& Current();
    // The current World's physics if it was ever used (colliders leaving during teardown).
    static PhysicsWorld* CurrentOrNull();

    glm::vec3 gravity{0.0f, -9.81f, 0.0f};

    // One fixed step of `dt` seconds; the World's hook calls it with the fixed delta.
    void Step(float dt);

    std::size_t colliderCount() const { return colliders_.size(); }
    std::size_t bodyCount() const { return bodies_.size(); }
    // Pairs in contact after the last step (including those whose enter is still being
    // delivered).
    std::size_t contactCount() const { return contacts_.size(); }

private:
    friend class Collider;
    friend class Rigidbody;

    struct Proxy {
        Collider* collider;
        Rigidbody* body;
        const physics::WorldShape* shape;  // the collider's cached shape
        glm::vec3 lo, hi;
    };
    struct Contact {
        std::uint64_t key;  // lower collider id in the high half
        Collider* a;
        Collider* b;
        bool trigger;
        bool announced;           // its enter has been delivered
        glm::vec3 point, normal;  // normal from b towards a
    };
    struct Event {
        bool enter;
        bool trigger;
        std::uint64_t key;
        Ref<Collider> a, b;
        glm::vec3 point, normal;
    };

    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void AddBody(Rigidbody& b);
    void RemoveBody(Rigidbody& b);
    Rigidbody* ResolveBody(const Collider& c) const;

    void Integrate(float dt);
    void BuildProxies();
    void FindPairs();
    void UpdateContacts();
    void DeliverEvents();
    void Deliver(const Event& e);
    Contact* FindContact(std::uint64_t key);

    World* world_ = nullptr;
    World::HookId hook_ = 0;
    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    std::uint32_t nextId_ = 1;
    std::uint64_t bodyVersion_ = 1;

    std::vector<Proxy> proxies_;
    std::vector<std::uint32_t> order_;  // proxies sorted by their low bound on `axis_`
    int axis_ = 0;
    bool orderValid_ = false;
    std::vector<Contact> found_, contacts_, merged_;
    std::vector<Event> events_;
    bool delivering_ = false;
};

}  // namespace engine
