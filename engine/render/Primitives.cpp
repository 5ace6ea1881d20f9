/*
 * Builds simple meshes by filling a Builder with vertices, normals, uvs and triangle indices and
 * then turning it into a Mesh. Flat shapes are put together from Face, whose half-axes fix the
 * winding, while the sphere and the cylinder write their vertices directly and have their
 * triangles turned afterwards where needed. In both cases cross(b - a, c - a) of a triangle a, b,
 * c must point out of the shape.
 */
#include "engine/render/Primitives.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

namespace engine::Primitives {
namespace {

// Arrays under construction: v, n and uv run in parallel, one entry per vertex, and tri indexes
// them in threes. An entry added to one of the three must be added to the others as well.
struct Builder {
    std::vector<glm::vec3> v, n;
    std::vector<glm::vec2> uv;
    std::vector<std::uint32_t> tri;

    // A rectangle centred at c with half-axes u and v; cross(u, v) must point inwards, which
    // makes (c-u-v, c-u+v, c+u+v) clockwise seen from outside.
    void Face(const glm::vec3& c, const glm::vec3& u, const glm::vec3& vv, const glm::vec3& normal,
              int cells = 1) {
        // Indices are offset by the vertices already present, so several faces can share one
        // Builder.
        const auto base = static_cast<std::uint32_t>(v.size());
        const int k = cells + 1;
        for (int j = 0; j < k; ++j)
            for (int i = 0; i < k; ++i) {
                const float su = static_cast<float>(i) / cells * 2 - 1;
                const float sv = static_cast<float>(j) / cells * 2 - 1;
                v.push_back(c + u * su + vv * sv);
                n.push_back(normal);
                // v is flipped so that 0 lies at the +vv edge: sv = 1 gives 0.5 - 0.5 = 0, and sv
                // = -1 gives 1.
                uv.push_back({0.5f + su * 0.5f, 0.5f - sv * 0.5f});
            }
        for (int j = 0; j < cells; ++j)
            for (int i = 0; i < cells; ++i) {
                // With cells = 2 a row has k = 3 vertices. The last cell (i = 1, j = 1) has a =
                // base + 4 and b = base + 7, giving the triangles 4, 7, 8 and 4, 8, 5 counted from
                // base.
                const std::uint32_t a = base + static_cast<std::uint32_t>(j * k + i);
                const std::uint32_t b = a + static_cast<std::uint32_t>(k);  // +v
                tri.insert(tri.end(), {a, b, b + 1, a, b + 1, a + 1});
            }
    }

    // Moves the arrays into the mesh, so a Builder serves for one mesh and this is its last call.
    std::shared_ptr<Mesh> Make(const char* name) {
        auto m = std::make_shared<Mesh>(name);
        m->SetVertices(std::move(v));
        m->SetNormals(std::move(n));
        m->SetUV(std::move(uv));
        m->SetTriangles(std::move(tri));
        return m;
    }
};

// Turns triangles round whose front does not face away from the axis through `centre`.
void FaceOutwards(const std::vector<glm::vec3>& v, std::vector<std::uint32_t>& tri,
                  const glm::vec3& centre, const glm::vec3& axisMask) {
    for (std::size_t i = 0; i + 2 < tri.size(); i += 3) {
        const glm::vec3 &a = v[tri[i]], &b = v[tri[i + 1]], &c = v[tri[i + 2]];
        const glm::vec3 mid = (a + b + c) / 3.0f;
        if (glm::dot(glm::cross(b - a, c - a), (mid - centre) * axisMask) < 0)
            std::swap(tri[i + 1], tri[i + 2]);
    }
}

}  // namespace

std::shared_ptr<Mesh> Box(const glm::vec3& size) {
    Builder b;
    const glm::vec3 h = size * 0.5f;
    const glm::vec3 X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
    // For each face: normal n, up v; u = cross(n, v), which gives cross(u, v) = -n.
    const glm::vec3 normals[6] = {-Z, Z, X, -X, Y, -Y};
    const glm::vec3 ups[6] = {Y, Y, Y, Y, Z, -Z};
    for (int f = 0; f < 6; ++f) {
        const glm::vec3 n = normals[f], up = ups[f];
        const glm::vec3 u = glm::cross(n, up);
        // Multiplying a unit axis by h leaves just that axis's half size. For size (2, 4, 6) the
        // +x face is centred at (1, 0, 0) with half-axes (0, 0, 3) and (0, 2, 0). Faces share no
        // vertices, so each keeps its own flat normal at the edges.
        b.Face(n * h, u * h, up * h, n);
    }
    return b.Make("Box");
}

std::shared_ptr<Mesh> Plane(float size, int cells) {
    Builder b;
    const float h = size * 0.5f;
    // cross(x, z) = -y, opposite to the normal, as Face requires. Fewer than one cell is raised to
    // 1, since Face divides by the count.
    b.Face(glm::vec3(0), glm::vec3(h, 0, 0), glm::vec3(0, 0, h), glm::vec3(0, 1, 0),
           cells < 1 ? 1 : cells);
    return b.Make("Plane");
}

std::shared_ptr<Mesh> Quad(float size) {
    Builder b;
    const float h = size * 0.5f;
    b.Face(glm::vec3(0), glm::vec3(h, 0, 0), glm::vec3(0, h, 0), glm::vec3(0, 0, -1));
    return b.Make("Quad");
}

// Lays out rings + 1 rows from the +y pole to the -y pole, each with segments + 1 vertices. The
// last vertex of a row repeats the first one's position with u = 1 instead of 0, so the texture
// does not run backwards across the seam.
std::shared_ptr<Mesh> Sphere(float radius, int segments, int rings) {
    Builder b;
    for (int r = 0; r <= rings; ++r) {
        const float phi = glm::pi<float>() * static_cast<float>(r) / rings;
        for (int s = 0; s <= segments; ++s) {
            const float theta = glm::two_pi<float>() * static_cast<float>(s) / segments;
            const glm::vec3 n(std::sin(phi) * std::sin(theta), std::cos(phi),
                              std::sin(phi) * std::cos(theta));
            b.v.push_back(n * radius);
            b.n.push_back(n);
            b.uv.push_back({static_cast<float>(s) / segments, static_cast<float>(r) / rings});
        }
    }
    const auto row = static_cast<std::uint32_t>(segments + 1);
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const std::uint32_t a =
                static_cast<std::uint32_t>(r) * row + static_cast<std::uint32_t>(s);
            const std::uint32_t c = a + row;
            // A quad touching a pole has two corners at the same point, so one of its triangles
            // would have no area. It is left out in the first and last ring: 24 segments and 16
            // rings give 24 * 30 = 720 triangles.
            if (r != 0) b.tri.insert(b.tri.end(), {a, a + 1, c});
            if (r != rings - 1) b.tri.insert(b.tri.end(), {a + 1, c + 1, c});
        }
    FaceOutwards(b.v, b.tri, glm::vec3(0), glm::vec3(1));
    return b.Make("Sphere");
}

std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments) {
    Builder b;
    const float h = height * 0.5f;
    for (int s = 0; s <= segments; ++s) {
        const float t = glm::two_pi<float>() * static_cast<float>(s) / segments;
        const glm::vec3 n(std::sin(t), 0, std::cos(t));
        for (float y : {-h, h}) {
            b.v.push_back(n * radius + glm::vec3(0, y, 0));
            b.n.push_back(n);
            b.uv.push_back({static_cast<float>(s) / segments, y > 0 ? 0.0f : 1.0f});
        }
    }
    for (int s = 0; s < segments; ++s) {
        const auto a = static_cast<std::uint32_t>(s * 2);
        // Vertices come in pairs, the lower one even and the upper one odd. For s = 1, a = 2 and
        // the triangles are 2, 3, 5 and 2, 5, 4.
        b.tri.insert(b.tri.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
    }
    // This must run before the caps are added. The mask drops the height, and a cap triangle's
    // cross product is purely vertical, so the test would give 0 and never turn it.
    FaceOutwards(b.v, b.tri, glm::vec3(0), glm::vec3(1, 0, 1));
    for (float y : {-h, h}) {
        const auto centre = static_cast<std::uint32_t>(b.v.size());
        const glm::vec3 n(0, y > 0 ? 1.0f : -1.0f, 0);
        // Caps get vertices of their own, because the rim vertices of the side carry normals that
        // point sideways.
        b.v.push_back({0, y, 0});
        b.n.push_back(n);
        b.uv.push_back({0.5f, 0.5f});
        for (int s = 0; s <= segments; ++s) {
            const float t = glm::two_pi<float>() * static_cast<float>(s) / segments;
            b.v.push_back({std::sin(t) * radius, y, std::cos(t) * radius});
            b.n.push_back(n);
            b.uv.push_back({0.5f + std::sin(t) * 0.5f, 0.5f + std::cos(t) * 0.5f});
        }
        const std::size_t first = b.tri.size();
        for (int s = 0; s < segments; ++s) {
            const std::uint32_t a = centre + 1 + static_cast<std::uint32_t>(s);
            b.tri.insert(b.tri.end(), {centre, a, a + 1});
        }
        // Only the triangles added for this cap are checked, against its own normal. Both caps are
        // built in the same order round the rim, so one of them has to be turned.
        for (std::size_t i = first; i < b.tri.size(); i += 3) {
            const glm::vec3 &p = b.v[b.tri[i]], &q = b.v[b.tri[i + 1]], &r = b.v[b.tri[i + 2]];
            if (glm::dot(glm::cross(q - p, r - p), n) < 0) std::swap(b.tri[i + 1], b.tri[i + 2]);
        }
    }
    return b.Make("Cylinder");
}

}  // namespace engine::Primitives
