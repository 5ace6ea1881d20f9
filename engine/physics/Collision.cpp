/*
 * Both accessors go through the other side's collider, so it must be set.
 */
#include "engine/physics/Collision.h"

#include "engine/physics/Collider.h"

namespace engine {

GameObject& Collision::gameObject() const {
    return collider->gameObject();
}
Transform& Collision::transform() const {
    return collider->transform();
}

}  // namespace engine
