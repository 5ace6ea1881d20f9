/*
 * Turns a coin by its Euler rate scaled to the frame's time and removes its object on trigger
 * contact; both settings come in through the field names registered here.
 */
#include "game/stage/effects/Coin.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace {

const engine::EnumRegistrar<Coin::Space> spaceNames({{"Self", Coin::Space::Self},
                                                     {"World", Coin::Space::World}});

const engine::ComponentRegistrar<Coin> registrar("Coin", [](Coin& c, engine::FieldReader& r) {
    r.Read("rotation", c.rotation).Read("space", c.space);
});

}  // namespace

void Coin::Update() {
    const glm::quat turn = engine::QuatFromEuler(rotation * engine::Time::deltaTime());
    engine::Transform& t = transform();
    // The order of the product picks the axes: on the right the coin's own, on the left the
    // world's.
    if (space == Space::Self)
        t.SetLocalRotation(t.localRotation() * turn);
    else
        t.SetRotation(turn * t.rotation());
}

void Coin::OnTriggerEnter(engine::Collider& /*other*/) {
    engine::Destroy(&gameObject());
}
