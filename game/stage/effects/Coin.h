#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/scene/Component.h"

// A coin that spins in place and vanishes when anything enters its trigger volume.
class Coin final : public engine::Component {
public:
    // Which axes the spin turns about: the coin's own or the world's.
    enum class Space : std::uint8_t { Self, World };

    glm::vec3 rotation{0.0f};  // degrees per second about each axis; set on the template
    Space space = Space::Self;

    void Update() override;
    // Any collider at all, not only the runner's, takes the coin.
    void OnTriggerEnter(engine::Collider& other) override;
};
