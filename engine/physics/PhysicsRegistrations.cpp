// Readers of the authored fields of colliders and bodies, so that templates can carry them.
#include "engine/assets/ComponentRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {
namespace {

void ReadCollider(Collider& c, FieldReader& r) {
    r.Read("isTrigger", c.isTrigger).Read("center", c.center);
}

const ComponentRegistrar<BoxCollider> boxReg("BoxCollider", [](BoxCollider& c, FieldReader& r) {
    ReadCollider(c, r);
    r.Read("size", c.size);
});
const ComponentRegistrar<SphereCollider> sphereReg("SphereCollider",
                                                   [](SphereCollider& c, FieldReader& r) {
                                                       ReadCollider(c, r);
                                                       r.Read("radius", c.radius);
                                                   });
const ComponentRegistrar<CapsuleCollider> capsuleReg("CapsuleCollider", [](CapsuleCollider& c,
                                                                           FieldReader& r) {
    ReadCollider(c, r);
    r.Read("radius", c.radius).Read("height", c.height).Read("direction", c.direction);
    if (c.direction < 0 || c.direction > 2) r.Fail("direction", "expected 0 (x), 1 (y) or 2 (z)");
});
// The mesh of a mesh collider is given by code (the course's road); templates set the flags.
const ComponentRegistrar<MeshCollider> meshReg("MeshCollider", [](MeshCollider& c, FieldReader& r) {
    ReadCollider(c, r);
    r.Read("convex", c.convex);
});
const ComponentRegistrar<Rigidbody> bodyReg("Rigidbody", [](Rigidbody& b, FieldReader& r) {
    r.Read("isKinematic", b.isKinematic)
        .Read("useGravity", b.useGravity)
        .Read("velocity", b.velocity)
        .Read("angularVelocity", b.angularVelocity);
});

}  // namespace
}  // namespace engine
