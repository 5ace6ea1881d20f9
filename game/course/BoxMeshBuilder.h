#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/platform/Color.h"

namespace engine {
class Mesh;
}

// Collects axis-aligned, vertex-coloured boxes into one flat-shaded mesh: the course's props
// (goal arch, carpet pieces and their numbers) are built from them, 12 triangles a box, drawn
// with one plain material whose colour the vertex colours multiply.
class BoxMeshBuilder final {
public:
    // A box centred at `center` (local coordinates) with edge lengths `size`.
    void AddBox(const glm::vec3& center, const glm::vec3& size, const engine::Color& color);
    // A box without its bottom face (10 triangles), for pieces that lie on the road.
    void AddSlab(const glm::vec3& center, const glm::vec3& size, const engine::Color& color);
    // A slab turned about the vertical axis: its local x axis (the width, size.x) points along
    // `right`, a unit vector in the ground plane; its length (size.z) runs along the forward
    // direction that `right` implies (yaw o: right (cos o, 0, -sin o), forward (sin o, 0, cos o)).
    void AddTurnedSlab(const glm::vec3& center, const glm::vec3& size, const glm::vec3& right,
                       const engine::Color& color);
    std::size_t boxCount() const { return boxes_.size(); }
    std::shared_ptr<engine::Mesh> Build(std::string name) const;

private:
    struct Box {
        glm::vec3 center, size;
        engine::Color color;
        bool bottom;
        glm::vec3 right{1.0f, 0.0f, 0.0f};
    };
    std::vector<Box> boxes_;
};
