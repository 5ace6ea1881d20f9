/*
 * Moves bodies and reports their contacts at each fixed step. A step integrates velocities, places
 * the collider shapes, sweeps them for overlapping pairs, merges these with the contacts of the
 * step before and delivers the resulting enters and exits. Each stage reads the lists left by the
 * one before, so their order is fixed. The contact list stays sorted by pair key, which both the
 * merge and the lookup by key rely on. Callbacks can change the lists during delivery, so events
 * hold Refs and copied values instead of pointers into them.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/ProcessState.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {

// Sorting the ids gives a pair one key whichever way round it is asked: (7, 3) and (3, 7) both put
// 3 in the upper half and 7 in the lower.
std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<std::uint64_t>(a) << 32) | b;
}

// A world placement: position, rotation and (lossy) scale.
struct Pose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
};

// `local` placed under `parent`.
Pose Compose(const Pose& parent, const Transform& local) {
    // A parent at (10, 0, 0) with scale 2 puts a local position of (1, 0, 0) at (12, 0, 0). Scales
    // multiply per axis, so the skew of a turned child under an unevenly scaled parent is not
    // represented.
    return {parent.position + parent.rotation * (parent.scale * local.localPosition()),
            parent.rotation * local.localRotation(), parent.scale * local.localScale()};
}

// Starts from the object's local placement and applies one parent after another up to the root, so
// the cost grows with depth.
Pose WorldPose(const GameObject& object) {
    const Transform& t = object.transform();
    Pose pose{t.localPosition(), t.localRotation(), t.localScale()};
    for (const GameObject* p = object.parent(); p; p = p->parent()) {
        const Transform& pt = p->transform();
        pose.position = pt.localPosition() + pt.localRotation() * (pt.localScale() * pose.position);
        pose.rotation = pt.localRotation() * pose.rotation;
        pose.scale = pt.localScale() * pose.scale;
    }
    return pose;
}

float MaxAbs(float a, float b) {
    return std::max(std::abs(a), std::abs(b));
}

physics::WorldShape ShapeOf(const Collider& c, const Pose& pose) {
    const glm::vec3& position = pose.position;
    const glm::quat& rotation = pose.rotation;
    const glm::vec3& scale = pose.scale;
    physics::WorldShape s;
    s.center = position + rotation * (scale * c.center);
    switch (c.shape()) {
        case ColliderShape::Box: {
            const auto& box = static_cast<const BoxCollider&>(c);
            s.kind = physics::WorldShape::Kind::Box;
            s.rotation = rotation;
            // Mirrored scales and negative sizes are made positive, since the overlap tests need
            // half extents of zero or more.
            s.halfExtents = glm::abs(box.size * scale) * 0.5f;
            break;
        }
        case ColliderShape::Sphere: {
            const auto& sphere = static_cast<const SphereCollider&>(c);
            s.kind = physics::WorldShape::Kind::Sphere;
            // A sphere cannot stretch, so the largest axis scale counts: radius 0.5 under scale
            // (1, 3, 2) becomes 1.5.
            s.radius = std::abs(sphere.radius) * MaxAbs(MaxAbs(scale.x, scale.y), scale.z);
            break;
        }
        case ColliderShape::Capsule: {
            const auto& capsule = static_cast<const CapsuleCollider&>(c);
            // Code can set any direction, and an unclamped value would index outside the vectors
            // below.
            const int axis = std::clamp(capsule.direction, 0, 2);
            s.kind = physics::WorldShape::Kind::Capsule;
            // The radius follows the larger scale of the two axes across the capsule; for
            // direction 1 these are z and x.
            s.radius =
                std::abs(capsule.radius) * MaxAbs(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
            const float height = std::abs(capsule.height * scale[axis]);
            // Height includes the caps. Height 2 with radius 0.5 leaves 0.5 on each side of the
            // centre; height 0.8 would give -0.1 and becomes 0, a sphere.
            s.halfSegment = std::max(0.0f, height * 0.5f - s.radius);
            glm::vec3 local(0.0f);
            local[axis] = 1.0f;
            s.axis = rotation * local;
            break;
        }
        case ColliderShape::Mesh:
            break;
    }
    return s;
}

// Everything a collider's world shape is made from (its parent's world placement, its own
// local placement and its shape settings), for telling whether it changed without placing it.
using ShapeKeyArray = std::array<float, 27>;
// The first 23 values are common to all shapes and the next ones depend on the kind. Slots that a
// kind does not use stay zero, which matters because the whole array is compared.
ShapeKeyArray ShapeKey(const Collider& c, const Pose& parent) {
    const Transform& t = c.transform();
    const glm::vec3 p = t.localPosition(), s = t.localScale();
    const glm::quat q = t.localRotation();
    ShapeKeyArray k{parent.position.x,
                    parent.position.y,
                    parent.position.z,
                    parent.rotation.w,
                    parent.rotation.x,
                    parent.rotation.y,
                    parent.rotation.z,
                    parent.scale.x,
                    parent.scale.y,
                    parent.scale.z,
                    p.x,
                    p.y,
                    p.z,
                    q.w,
                    q.x,
                    q.y,
                    q.z,
                    s.x,
                    s.y,
                    s.z,
                    c.center.x,
                    c.center.y,
                    c.center.z};
    switch (c.shape()) {
        case ColliderShape::Box: {
            const auto& box = static_cast<const BoxCollider&>(c);
            k[23] = box.size.x;
            k[24] = box.size.y;
            k[25] = box.size.z;
            break;
        }
        case ColliderShape::Sphere:
            k[23] = static_cast<const SphereCollider&>(c).radius;
            break;
        case ColliderShape::Capsule: {
            const auto& capsule = static_cast<const CapsuleCollider&>(c);
            k[23] = capsule.radius;
            k[24] = capsule.height;
            k[25] = static_cast<float>(capsule.direction);
            break;
        }
        case ColliderShape::Mesh:
            break;
    }
    return k;
}

struct PhysicsSlot {
    std::unique_ptr<PhysicsWorld> physics;
};

}  // namespace

PhysicsWorld::PhysicsWorld() : world_(World::CurrentOrNull()) {
    // Without a current World no hook is added, and Step then runs only if something else calls
    // it.
    if (world_)
        hook_ = world_->AddHook(World::Phase::FixedStep,
                                [this] { Step(world_->time().fixedDeltaTime); });
}

PhysicsWorld::~PhysicsWorld() {
    // The hook captures this object, so it has to go before the object does.
    if (world_) world_->RemoveHook(hook_);
}

PhysicsWorld& PhysicsWorld::Current() {
    auto& slot = ProcessState::Current().Get<PhysicsSlot>();
    // Created at first use.
    if (!slot.physics) slot.physics = std::make_unique<PhysicsWorld>();
    return *slot.physics;
}

PhysicsWorld* PhysicsWorld::CurrentOrNull() {
    // Looks without creating, so a collider or other caller shutting down does not bring a new
    // physics world to life.
    auto* slot = ProcessState::Current().Find<PhysicsSlot>();
    return slot ? slot->physics.get() : nullptr;
}

void PhysicsWorld::AddCollider(Collider& c) {
    c.index_ = static_cast<std::int32_t>(colliders_.size());
    // A fresh id gives fresh pair keys, so a collider that comes back is not taken for its earlier
    // registration.
    c.id_ = nextId_++;
    c.bodyVersion_ = 0;
    colliders_.push_back(&c);
    // The sweep order holds positions in the proxy list, which follows the collider list, so any
    // change here makes it stale.
    orderValid_ = false;
    // The step's lists grow with the collider list, as colliders come (a stage is built), so
    // that the first step after them allocates nothing. Contacts are counted as if each
    // collider touched one other: one moving body among the scenery.
    const std::size_t room = colliders_.capacity();
    if (proxies_.capacity() < room) {
        proxies_.reserve(room);
        order_.reserve(room);
        for (auto* list : {&found_, &contacts_, &merged_}) list->reserve(room);
        events_.reserve(room);
    }
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    if (c.index_ < 0) return;
    // The last collider moves into the freed slot, so removal takes constant time but does not
    // keep the list's order.
    Collider* last = colliders_.back();
    colliders_[c.index_] = last;
    last->index_ = c.index_;
    colliders_.pop_back();
    // Has to come after the slot is rewritten: when c is itself the last entry, the lines above
    // have just given it its old index again.
    c.index_ = -1;
    orderValid_ = false;

    // Its contacts end now. Exits of pairs whose enter was delivered go out at once, while the
    // collider can still be read; an enter still queued is simply dropped.
    std::vector<Event> exits;
    auto ends = [&](const Contact& k) { return k.a == &c || k.b == &c; };
    for (const Contact& k : contacts_)
        if (ends(k) && k.announced)
            exits.push_back({false, k.trigger, k.key, Ref<Collider>(k.a), Ref<Collider>(k.b),
                             k.point, k.normal});
    // The contacts go before any callback runs, so a callback that removes the other collider
    // cannot report the same exit twice. Erasing keeps the remaining contacts sorted.
    std::erase_if(contacts_, ends);
    for (const Event& e : exits) Deliver(e);
}

void PhysicsWorld::AddBody(Rigidbody& b) {
    b.index_ = static_cast<std::int32_t>(bodies_.size());
    bodies_.push_back(&b);
    // A new version makes every collider look up its body again, since the new one may be nearer
    // than the cached one.
    ++bodyVersion_;
}

void PhysicsWorld::RemoveBody(Rigidbody& b) {
    if (b.index_ < 0) return;
    Rigidbody* last = bodies_.back();
    bodies_[b.index_] = last;
    last->index_ = b.index_;
    bodies_.pop_back();
    b.index_ = -1;
    // Without this, colliders would go on returning a pointer to a body that may already be
    // destroyed.
    ++bodyVersion_;
}

Rigidbody* PhysicsWorld::ResolveBody(const Collider& c) const {
    const GameObject* parent = c.gameObject().parent();
    // The cached answer holds while no body has come or gone and the direct parent is the same. A
    // null answer is cached too, so static colliders do not search at each step.
    if (c.bodyVersion_ == bodyVersion_ && c.bodyParent_ == parent) return c.body_;
    c.body_ = nullptr;
    // Searches the object itself and then upwards, so the nearest body wins. Bodies that are not
    // registered are passed over.
    for (const GameObject* o = &c.gameObject(); o && !c.body_; o = o->parent())
        for (const auto& component : o->components())
            if (auto* b = dynamic_cast<Rigidbody*>(component.get()); b && b->index_ >= 0) {
                c.body_ = b;
                break;
            }
    c.bodyVersion_ = bodyVersion_;
    c.bodyParent_ = parent;
    return c.body_;
}

void PhysicsWorld::Step(float dt) {
    Integrate(dt);
    BuildProxies();
    FindPairs();
    UpdateContacts();
    DeliverEvents();
}

void PhysicsWorld::Integrate(float dt) {
    for (Rigidbody* b : bodies_) {
        // Kinematic and sleeping bodies are not moved by their velocity, though it still counts in
        // the relative velocity of a contact.
        if (b->isKinematic || b->sleeping_) continue;
        // Velocity changes first and the move uses the new value. From rest, with gravity -10 and
        // a step of 0.02, the speed becomes -0.2 and the body drops 0.004.
        if (b->useGravity) b->velocity += gravity * dt;
        Transform& t = b->transform();
        if (b->velocity != glm::vec3(0.0f)) t.SetPosition(t.position() + b->velocity * dt);
        const float spin = glm::length(b->angularVelocity);
        // The test guards the division that yields the axis. The turn is spin * dt radians and
        // multiplies from the left, so the axis is in world space.
        if (spin > 0.0f)
            t.SetRotation(glm::angleAxis(spin * dt, b->angularVelocity / spin) * t.rotation());
    }
}

void PhysicsWorld::BuildProxies() {
    proxies_.clear();
    // Colliders made one after another usually share a parent (the gates of a generator): its
    // world placement is computed once for the run of them.
    const GameObject* lastParent = nullptr;
    Pose parentPose;
    const Pose root;
    for (Collider* c : colliders_) {
        // Meshes have no world shape to test, so they get no proxy and the proxy list can be
        // shorter than the collider list.
        if (c->shape() == ColliderShape::Mesh) continue;
        const GameObject* parent = c->gameObject().parent();
        if (parent && parent != lastParent) {
            parentPose = WorldPose(*parent);
            lastParent = parent;
        }
        const Pose& above = parent ? parentPose : root;
        const ShapeKeyArray key = ShapeKey(*c, above);
        // The comparison is bitwise: 0.0 and -0.0 count as different, which costs a rebuild but
        // cannot leave a stale shape in use.
        if (!c->shapeCached_ || std::memcmp(key.data(), c->shapeKey_.data(), sizeof key) != 0) {
            c->shapeKey_ = key;
            c->shapeCache_ = ShapeOf(*c, Compose(above, c->transform()));
            c->shapeCache_.Bounds(c->lo_, c->hi_);
            c->shapeCached_ = true;
        }
        // The proxy points at the shape stored in the collider, so it is good only until that
        // collider is destroyed; the list is made anew at each step.
        proxies_.push_back({c, ResolveBody(*c), &c->shapeCache_, c->lo_, c->hi_});
    }
    // With another number of proxies the old order would miss some or point past the end.
    if (order_.size() != proxies_.size()) orderValid_ = false;

    // Sweep along the axis on which the centres spread the most.
    glm::vec3 sum(0.0f), sum2(0.0f);
    for (const Proxy& p : proxies_) {
        const glm::vec3 c = (p.lo + p.hi) * 0.5f;
        sum += c;
        sum2 += c * c;
    }
    // At least 1, so that an empty scene does not divide zero by zero.
    const float n = static_cast<float>(std::max<std::size_t>(proxies_.size(), 1));
    // Mean of the squares minus the square of the mean: centres at 0 and 10 give 50 - 25 = 25. A
    // wide spread leaves fewer intervals overlapping along the sweep.
    const glm::vec3 variance = sum2 / n - (sum / n) * (sum / n);
    int axis = 0;
    if (variance.y > variance[axis]) axis = 1;
    if (variance.z > variance[axis]) axis = 2;
    // An order made along another axis is no useful start for the insertion sort, so a full sort
    // is asked for.
    if (axis != axis_) {
        axis_ = axis;
        orderValid_ = false;
    }
    auto less = [&](std::uint32_t i, std::uint32_t j) {
        return proxies_[i].lo[axis_] < proxies_[j].lo[axis_];
    };
    if (!orderValid_) {
        order_.resize(proxies_.size());
        for (std::uint32_t i = 0; i < order_.size(); ++i) order_[i] = i;
        std::sort(order_.begin(), order_.end(), less);
        orderValid_ = true;
    } else {
        // From one step to the next the order barely changes: insertion sort is near linear.
        for (std::size_t i = 1; i < order_.size(); ++i) {
            const std::uint32_t v = order_[i];
            std::size_t j = i;
            for (; j > 0 && less(v, order_[j - 1]); --j) order_[j] = order_[j - 1];
            order_[j] = v;
        }
    }
}

void PhysicsWorld::FindPairs() {
    found_.clear();
    const int a1 = (axis_ + 1) % 3, a2 = (axis_ + 2) % 3;
    for (std::size_t i = 0; i < order_.size(); ++i) {
        const Proxy& p = proxies_[order_[i]];
        const float end = p.hi[axis_];
        for (std::size_t j = i + 1; j < order_.size(); ++j) {
            const Proxy& q = proxies_[order_[j]];
            // Proxies are sorted by lower bound, so once one starts beyond p's end all later ones
            // do too. If p ends at 2, a start at 2.5 stops the scan, while one at exactly 2 is
            // still tested.
            if (q.lo[axis_] > end) break;
            if (!p.body && !q.body) continue;
            // Colliders of one body move together and do not report contacts with each other.
            if (p.body == q.body) continue;
            // The other two axes are compared by bounds first, which is much cheaper than the
            // exact test.
            if (q.lo[a1] > p.hi[a1] || q.hi[a1] < p.lo[a1] || q.lo[a2] > p.hi[a2] ||
                q.hi[a2] < p.lo[a2])
                continue;
            // The lower id is side a, so a pair always reads the same way round.
            const bool swap = q.collider->id_ < p.collider->id_;
            const Proxy& a = swap ? q : p;
            const Proxy& b = swap ? p : q;
            physics::Overlap hit;
            if (!physics::TestOverlap(*a.shape, *b.shape, hit)) continue;
            found_.push_back({PairKey(a.collider->id_, b.collider->id_), a.collider, b.collider,
                              a.collider->isTrigger || b.collider->isTrigger, false, hit.point,
                              hit.normal});
        }
    }
    // The merge needs keys in ascending order, while the sweep finds pairs in order of position.
    std::sort(found_.begin(), found_.end(),
              [](const Contact& x, const Contact& y) { return x.key < y.key; });
}

void PhysicsWorld::UpdateContacts() {
    // Merge the sorted lists: pairs only in the old list exit, pairs only in the new one enter.
    // Exits are queued first so that leaving one volume and entering the next read in order.
    merged_.clear();
    std::size_t i = 0, j = 0;
    std::size_t enters = 0;
    // Old keys 3 and 5 against new keys 5 and 8: 3 exits, 5 stays and 8 enters. Walking both
    // sorted lists at once needs no search.
    while (i < contacts_.size() || j < found_.size()) {
        if (j == found_.size() || (i < contacts_.size() && contacts_[i].key < found_[j].key)) {
            const Contact& k = contacts_[i++];
            events_.push_back({false, k.trigger, k.key, Ref<Collider>(k.a), Ref<Collider>(k.b),
                               k.point, k.normal});
        } else if (i == contacts_.size() || found_[j].key < contacts_[i].key) {
            merged_.push_back(found_[j++]);
            ++enters;
        } else {
            // The old record is carried on so that its announced flag survives, and only point and
            // normal are renewed. The trigger flag also stays as it was at the start, so enter and
            // exit are of the same kind.
            Contact k = contacts_[i++];
            k.point = found_[j].point;
            k.normal = found_[j].normal;
            ++j;
            merged_.push_back(k);
        }
    }
    // Swapping keeps the storage of both lists for the next step.
    std::swap(contacts_, merged_);
    if (enters == 0) return;
    for (const Contact& k : contacts_)
        if (!k.announced)
            events_.push_back({true, k.trigger, k.key, Ref<Collider>(k.a), Ref<Collider>(k.b),
                               k.point, k.normal});
}

PhysicsWorld::Contact* PhysicsWorld::FindContact(std::uint64_t key) {
    // The result points into the contact list and is good only until that list changes.
    auto it = std::lower_bound(contacts_.begin(), contacts_.end(), key,
                               [](const Contact& k, std::uint64_t v) { return k.key < v; });
    return it != contacts_.end() && it->key == key ? &*it : nullptr;
}

void PhysicsWorld::DeliverEvents() {
    // A step started from within a callback leaves its events in the queue; the loop already
    // running reads the size anew each time and reaches them.
    if (delivering_) return;
    delivering_ = true;
    // Callbacks may end contacts (which removes them and reports their exits at once) or add
    // colliders (which pair from the next step); the queue is read by index for that reason.
    for (std::size_t i = 0; i < events_.size(); ++i) {
        if (events_[i].enter) {
            Contact* k = FindContact(events_[i].key);
            if (!k || k->announced) continue;  // ended before its enter went out
            // Set before the callbacks, so that a collider removed by one of them still reports
            // the exit that matches this enter.
            k->announced = true;
        }
        // A copy, because events queued during the callbacks may move the list's storage.
        const Event e = events_[i];
        Deliver(e);
    }
    events_.clear();
    delivering_ = false;
}

void PhysicsWorld::Deliver(const Event& e) {
    Collider* a = e.a.get();
    Collider* b = e.b.get();
    // An event whose collider has been destroyed since it was queued is dropped for both sides.
    if (!a || !b) return;
    Rigidbody* bodyA = ResolveBody(*a);
    Rigidbody* bodyB = ResolveBody(*b);

    auto send = [&](Collider& self, Rigidbody* selfBody, Collider& other, Rigidbody* otherBody,
                    const glm::vec3& normal) {
        Collision collision{&other, otherBody, e.point, normal, glm::vec3(0.0f)};
        // A side without a body counts as still: with the other at 3 and the receiver at -2 along
        // an axis, the result is 5. Spin is not included.
        if (otherBody) collision.relativeVelocity += otherBody->velocity;
        if (selfBody) collision.relativeVelocity -= selfBody->velocity;
        const Ref<Collider> selfRef(self), otherRef(other);
        auto toObject = [&](GameObject& object) {
            if (object.IsDestroyPending()) return;
            const Ref<GameObject> keep(object);
            // The count is taken before the callbacks, so components they add do not hear this
            // event; the second bound in the loop covers components they remove.
            const std::size_t count = object.components().size();
            for (std::size_t n = 0; n < count && keep && n < object.components().size(); ++n) {
                Component* c = object.components()[n].get();
                if (!c->isActiveAndEnabled() || c->IsDestroyPending()) continue;
                if (!otherRef) return;  // the other side was destroyed outright by a callback
                if (e.trigger)
                    World::SafeCall(c, e.enter ? "OnTriggerEnter" : "OnTriggerExit", [&] {
                        e.enter ? c->OnTriggerEnter(other) : c->OnTriggerExit(other);
                    });
                else
                    World::SafeCall(c, e.enter ? "OnCollisionEnter" : "OnCollisionExit", [&] {
                        e.enter ? c->OnCollisionEnter(collision) : c->OnCollisionExit(collision);
                    });
            }
        };
        if (!selfRef) return;
        GameObject& object = self.gameObject();
        // Held by Ref because the callbacks on the collider's own object, which run first, may
        // destroy the body's object.
        const Ref<GameObject> bodyObject(selfBody ? &selfBody->gameObject() : nullptr);
        toObject(object);
        // A body on a parent object hears of the contact too, while one on the collider's own
        // object is not told twice.
        if (bodyObject && bodyObject.get() != &object) toObject(*bodyObject);
    };
    // The stored normal points towards a, so a receives it unchanged and b receives it negated.
    send(*a, bodyA, *b, bodyB, e.normal);
    // A callback of the first side may have destroyed the second outright, or a body.
    if (e.b && e.a) send(*b, ResolveBody(*b), *a, ResolveBody(*a), -e.normal);
}

}  // namespace engine
