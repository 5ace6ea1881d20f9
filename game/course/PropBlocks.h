#pragma once

#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/platform/Color.h"
#include "engine/scene/Component.h"

namespace engine {
class FieldReader;
class Material;
}  // namespace engine

// A prop made of coloured boxes authored on its template (the goal arch, for one). On Awake, or
// earlier through Build, it builds their mesh and draws it with `material` through a MeshFilter
// and MeshRenderer on its own object (added when the template has none).
class PropBlocks final : public engine::Component {
public:
    struct Block {
        glm::vec3 center{0.0f};
        glm::vec3 size{1.0f};
        engine::Color color = engine::Color::white();
    };

    std::vector<Block> blocks;
    std::shared_ptr<engine::Material> material;

    // Builds the mesh now, once. For a prop that starts hidden (the runner's gate-pose props),
    // this keeps the work off the frame that first shows it.
    void Build();
    void Awake() override { Build(); }

private:
    bool built_ = false;
};

void ReadFields(PropBlocks::Block& block, engine::FieldReader& reader);
