#include "game/course/BoxMeshBuilder.h"

#include <cstdint>

#include "engine/render/Mesh.h"

namespace {

// The six faces of a unit box: outward normal, then two edge directions u, v chosen so that
// the corners c, c+u, c+u+v, c+v run clockwise seen from outside (cross(u, v) = normal).
struct Face {
    glm::vec3 normal, u, v;
};
constexpr Face kFaces[6] = {
    {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},   // top
    {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},  // back (towards -z)
    {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},   // front
    {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  // left
    {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},   // right
    {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},  // bottom
};

}  // namespace

void BoxMeshBuilder::AddBox(const glm::vec3& center, const glm::vec3& size,
                            const engine::Color& color) {
    boxes_.push_back({center, size, color, true});
}

void BoxMeshBuilder::AddSlab(const glm::vec3& center, const glm::vec3& size,
                             const engine::Color& color) {
    boxes_.push_back({center, size, color, false});
}

void BoxMeshBuilder::AddTurnedSlab(const glm::vec3& center, const glm::vec3& size,
                                  const glm::vec3& right, const engine::Color& color) {
    boxes_.push_back({center, size, color, false, right});
}

std::shared_ptr<engine::Mesh> BoxMeshBuilder::Build(std::string name) const {
    std::vector<glm::vec3> vertices, normals;
    std::vector<engine::Color> colors;
    std::vector<std::uint32_t> triangles;
    vertices.reserve(boxes_.size() * 24);
    normals.reserve(boxes_.size() * 24);
    colors.reserve(boxes_.size() * 24);
    triangles.reserve(boxes_.size() * 36);
    for (const Box& box : boxes_) {
        const glm::vec3 half = box.size * 0.5f;
        // The box's axes in the mesh: a turn about the vertical keeps the faces' winding.
        const glm::vec3 forward(-box.right.z, 0.0f, box.right.x);
        const auto turn = [&](const glm::vec3& d) {
            return box.right * d.x + glm::vec3(0.0f, d.y, 0.0f) + forward * d.z;
        };
        for (int f = 0; f < (box.bottom ? 6 : 5); ++f) {
            const Face& face = kFaces[f];
            // The face's first corner: centre of the face minus half of each edge.
            const glm::vec3 u = face.u * box.size, v = face.v * box.size;
            const glm::vec3 corner = face.normal * half - u * 0.5f - v * 0.5f;
            const glm::vec3 normal = turn(face.normal);
            const auto b = static_cast<std::uint32_t>(vertices.size());
            for (const glm::vec3& p : {corner, corner + u, corner + u + v, corner + v}) {
                vertices.push_back(box.center + turn(p));
                normals.push_back(normal);
                colors.push_back(box.color);
            }
            triangles.insert(triangles.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        }
    }
    auto mesh = std::make_shared<engine::Mesh>(std::move(name));
    mesh->SetVertices(std::move(vertices));
    mesh->SetNormals(std::move(normals));
    mesh->SetColors(std::move(colors));
    mesh->SetTriangles(std::move(triangles));
    return mesh;
}
