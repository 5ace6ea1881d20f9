#pragma once

#include <memory>

#include <glm/vec3.hpp>

#include "engine/render/Mesh.h"

namespace engine {

// Ready-made meshes centred on the origin, clockwise front faces, with normals and uvs.
namespace Primitives {
std::shared_ptr<Mesh> Box(const glm::vec3& size = glm::vec3(1.0f));
// A flat square in the x-z plane facing up, `cells` quads along each side.
std::shared_ptr<Mesh> Plane(float size = 10.0f, int cells = 1);
// A square in the x-y plane facing -z (towards a camera that looks along +z).
std::shared_ptr<Mesh> Quad(float size = 1.0f);
std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
// An upright cylinder from y = -height/2 to +height/2, capped.
std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 1.0f, int segments = 24);
}  // namespace Primitives

}  // namespace engine
