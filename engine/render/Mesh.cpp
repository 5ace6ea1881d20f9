/*
 * Stores mesh data through setters that take their arrays by value and move them in, then raise
 * the version so renderers upload again. Positions come first: SetTriangles and AddBlendShape
 * check their input against the current vertex count, and RecalculateNormals needs both positions
 * and indices. The normal, uv, colour, weight and bind pose setters store what they get without a
 * size check.
 */
#include "engine/render/Mesh.h"

#include <stdexcept>

#include <glm/geometric.hpp>

namespace engine {

void Mesh::SetVertices(std::vector<glm::vec3> vertices) {
    // Compared before the move, because the next line replaces the old count.
    const bool sameCount = vertices.size() == vertices_.size();
    vertices_ = std::move(vertices);
    // With an equal count everything stays, so moving vertices about keeps uv, weights and shapes.
    if (!sameCount) {
        const std::size_t n = vertices_.size();
        if (normals_.size() != n) normals_.clear();
        if (uv_.size() != n) uv_.clear();
        if (colors_.size() != n) colors_.clear();
        if (boneWeights_.size() != n) boneWeights_.clear();
        // Checking deltaVertices is enough: AddBlendShape lets deltaNormals in only when empty or
        // of the same length.
        std::erase_if(blendShapes_,
                      [n](const BlendShape& s) { return s.deltaVertices.size() != n; });
    }
    RecalculateBounds();
    MarkChanged();
}

void Mesh::SetNormals(std::vector<glm::vec3> normals) {
    normals_ = std::move(normals);
    MarkChanged();
}

void Mesh::SetUV(std::vector<glm::vec2> uv) {
    uv_ = std::move(uv);
    MarkChanged();
}

void Mesh::SetColors(std::vector<Color> colors) {
    colors_ = std::move(colors);
    MarkChanged();
}

void Mesh::SetSubMeshCount(int count) {
    // Existing lists survive up to the new count and added ones start empty; 0 or a negative count
    // gives 1.
    submeshes_.resize(static_cast<std::size_t>(count < 1 ? 1 : count));
    MarkChanged();
}

void Mesh::SetTriangles(std::vector<std::uint32_t> triangles, int submesh) {
    // All three checks run before the store, so a throw leaves the old indices and version as they
    // were.
    if (submesh < 0 || submesh >= subMeshCount())
        throw std::out_of_range("Mesh '" + name + "': no submesh " + std::to_string(submesh));
    if (triangles.size() % 3 != 0)
        throw std::invalid_argument("Mesh '" + name + "': index count " +
                                    std::to_string(triangles.size()) + " is not a multiple of 3");
    for (std::uint32_t i : triangles)
        if (i >= vertices_.size())
            throw std::out_of_range("Mesh '" + name + "': index " + std::to_string(i) +
                                    " past the vertex count " + std::to_string(vertices_.size()));
    submeshes_[static_cast<std::size_t>(submesh)] = std::move(triangles);
    MarkChanged();
}

const std::vector<std::uint32_t>& Mesh::GetTriangles(int submesh) const {
    // A negative submesh turns into a huge unsigned value here, so at() throws std::out_of_range
    // for it too.
    return submeshes_.at(static_cast<std::size_t>(submesh));
}

std::vector<std::uint32_t> Mesh::triangles() const {
    std::vector<std::uint32_t> all;
    for (const auto& s : submeshes_) all.insert(all.end(), s.begin(), s.end());
    return all;
}

std::size_t Mesh::triangleCount() const {
    std::size_t n = 0;
    for (const auto& s : submeshes_) n += s.size() / 3;
    return n;
}

void Mesh::RecalculateNormals() {
    std::vector<glm::vec3> n(vertices_.size(), glm::vec3(0.0f));
    for (const auto& s : submeshes_)
        for (std::size_t i = 0; i + 2 < s.size(); i += 3) {
            const glm::vec3 &a = vertices_[s[i]], &b = vertices_[s[i + 1]],
                            &c = vertices_[s[i + 2]];
            // Clockwise front faces in a left-handed frame: (b - a) x (c - a) points outwards.
            const glm::vec3 face = glm::cross(b - a, c - a);
            // The cross product is left unnormalised: its length is twice the triangle's area,
            // which is what gives larger faces more weight. For a = (0,0,0), b = (0,1,0), c =
            // (1,0,0) it is (0,0,-1), towards the viewer who sees them clockwise.
            n[s[i]] += face;
            n[s[i + 1]] += face;
            n[s[i + 2]] += face;
        }
    for (auto& v : n) {
        const float len = glm::length(v);
        // Vertices in no triangle, or whose faces cancel out, sum to about zero; they get straight
        // up instead of a division by zero.
        v = len > 1e-12f ? v / len : glm::vec3(0, 1, 0);
    }
    normals_ = std::move(n);
    MarkChanged();
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = Bounds();
        return;
    }
    // Starts from a real vertex, not the origin, so a mesh far from the origin gets a tight box.
    glm::vec3 lo = vertices_[0], hi = vertices_[0];
    for (const auto& v : vertices_) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    bounds_ = Bounds::MinMax(lo, hi);
}

void Mesh::AddBlendShape(BlendShape shape) {
    if (shape.deltaVertices.size() != vertices_.size() ||
        (!shape.deltaNormals.empty() && shape.deltaNormals.size() != vertices_.size()))
        throw std::invalid_argument("Mesh '" + name + "': blend shape '" + shape.name + "' has " +
                                    std::to_string(shape.deltaVertices.size()) + " deltas for " +
                                    std::to_string(vertices_.size()) + " vertices");
    blendShapes_.push_back(std::move(shape));
    MarkChanged();
}

int Mesh::GetBlendShapeIndex(std::string_view shapeName) const {
    for (std::size_t i = 0; i < blendShapes_.size(); ++i)
        if (blendShapes_[i].name == shapeName) return static_cast<int>(i);
    return -1;
}

void Mesh::ClearBlendShapes() {
    blendShapes_.clear();
    MarkChanged();
}

void Mesh::SetBoneWeights(std::vector<BoneWeight> weights) {
    boneWeights_ = std::move(weights);
    MarkChanged();
}

void Mesh::SetBindposes(std::vector<glm::mat4> bindposes) {
    bindposes_ = std::move(bindposes);
    MarkChanged();
}

void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    uv_.clear();
    colors_.clear();
    // One empty submesh remains, so SetTriangles with its default submesh 0 works right after
    // Clear.
    submeshes_.assign(1, {});
    blendShapes_.clear();
    boneWeights_.clear();
    bindposes_.clear();
    bounds_ = Bounds();
    MarkChanged();
}

}  // namespace engine
