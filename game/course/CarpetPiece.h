#pragma once

#include <memory>

#include <glm/vec2.hpp>

#include "engine/platform/Color.h"
#include "engine/scene/Component.h"

namespace engine {
class Material;
}

namespace Project::Game::Course {

// One piece of the goal carpet: a flat tile with raised edges and its number written on top in
// block digits, so that the player reads further pieces as better scores. Built on Awake into a
// MeshFilter and MeshRenderer on its own object. The tile is centred on the object, `size`
// wide (x) and long (z).
class CarpetPiece final : public engine::Component {
public:
    int number = 1;
    glm::vec2 size{5.0f, 2.0f};
    engine::Color color = engine::Color::FromBytes(200, 30, 40);
    engine::Color edgeColor = engine::Color::FromBytes(235, 190, 40);
    engine::Color numberColor = engine::Color::FromBytes(255, 230, 120);
    std::shared_ptr<engine::Material> material;

    void Awake() override;
};

}  // namespace Project::Game::Course
