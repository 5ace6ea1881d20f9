/*
 * Enters a collider in the physics world on enable and withdraws it on disable without creating
 * one; unregistered colliders report no body.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsWorld.h"

namespace engine {

void Collider::OnEnable() {
    PhysicsWorld::Current().AddCollider(*this);
}

void Collider::OnDisable() {
    if (PhysicsWorld* physics = PhysicsWorld::CurrentOrNull()) physics->RemoveCollider(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    if (index_ < 0) return nullptr;
    return PhysicsWorld::Current().ResolveBody(*this);
}

}  // namespace engine
