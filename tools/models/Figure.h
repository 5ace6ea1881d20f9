#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/gtc/type_precision.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace flexrun::tools {

// The muscle blend shapes of the runner figure, in this order in the model. Weight 0 is the
// soft, thin body; 100 the muscular one.
//   "Arm"    biceps, shoulders and forearms;   "Chest"  pectorals, slightly wider chest;
//   "Abs"    flat belly, six-pack, narrower waist;   "Leg"  thighs and calves.
inline const std::array<const char*, 4> kShapeNames = {"Arm", "Chest", "Abs", "Leg"};

// Texture regions (u0, v0, u1, v1; v = 0 at the top) of each muscle group and of the rest of
// the body, so a tint texture per group lights only that group.
enum class Region { Arm, Chest, Abs, Leg, Other };
glm::vec4 RegionRect(Region r);

struct FigureVertex {
    glm::vec3 position{0.0f}, normal{0, 1, 0};
    glm::vec2 uv{0.0f};
    glm::u16vec4 joints{0};
    glm::vec4 weights{1, 0, 0, 0};
    std::array<glm::vec3, 4> deltas{};  // per shape of kShapeNames
};

struct FigurePart {
    std::vector<FigureVertex> vertices;
    std::vector<std::uint32_t> indices;
};

struct FigureJoint {
    std::string name;
    int parent;
    glm::vec3 position;  // in the model's frame (x right, y up, z forward), rest pose
};

// The two builds of the figure. Both share the skeleton's joints (names and order) and so the
// animation controllers; the female one has narrower shoulders, a wider pelvis, a bust, a
// sports top and a ponytail.
enum class Physique { Male, Female };

// The runner: a chunky stylised humanoid facing +z, feet at y = 0, about 1.85 units tall.
// Submeshes: 0 skin (the muscle regions and the rest of the body), 1 clothes (shorts, and the
// female's top), 2 hair, eyes and shoes. Triangles are clockwise seen from outside.
struct Figure {
    std::vector<FigureJoint> joints;
    std::array<FigurePart, 3> parts;

    static Figure Build(Physique physique = Physique::Male);
    std::size_t triangleCount() const;
};

}  // namespace flexrun::tools
