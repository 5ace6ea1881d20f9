/*
 * Keeps a body in the current World's physics only while enabled; leaving never creates that
 * physics.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/physics/PhysicsWorld.h"

namespace engine {

void Rigidbody::OnEnable() {
    PhysicsWorld::Current().AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (PhysicsWorld* physics = PhysicsWorld::CurrentOrNull()) physics->RemoveBody(*this);
}

}  // namespace engine
