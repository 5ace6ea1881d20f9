#include "game/course/RoadMarkings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/spline/Spline.h"
#include "game/course/MeshChunks.h"

#include <glm/geometric.hpp>

namespace {

const engine::ComponentRegistrar<RoadMarkings> registrar(
    "RoadMarkings", [](RoadMarkings& c, engine::FieldReader& r) {
        r.Read("spline", c.spline)
            .Read("material", c.material)
            .Read("startNode", c.startNode)
            .Read("edgeLane", c.edgeLane)
            .Read("laneLine", c.laneLine)
            .Read("lineWidth", c.lineWidth)
            .Read("dashLength", c.dashLength)
            .Read("roadHalfWidth", c.roadHalfWidth)
            .Read("wallDepth", c.wallDepth)
            .Read("step", c.step)
            .Read("chunkLength", c.chunkLength)
            .Read("lineColor", c.lineColor)
            .Read("wallColor", c.wallColor)
            .Read("checkerColor", c.checkerColor);
    });

// Paint floats this far above the road so that it never fights the road's surface for depth.
constexpr float kPaintHeight = 0.015f;
constexpr const char* kChunkPrefix = "Markings ";

struct Frame {
    glm::vec3 position, right;
};

// Samples the spline and finds the level direction to its right: up cross tangent, so a tangent of
// +z gives +x. A vertical tangent makes that product zero, which cannot be normalised, so +x
// stands in.
Frame FrameAt(const engine::Spline& spline, float distance) {
    const engine::SplineSample s = spline.SampleAtDistance(distance);
    glm::vec3 right = glm::cross(glm::vec3(0, 1, 0), s.tangent);
    right = glm::dot(right, right) > 1e-12f ? glm::normalize(right) : glm::vec3(1, 0, 0);
    return {s.position, right};
}

class Builder {
public:
    std::vector<glm::vec3> vertices, normals;
    std::vector<engine::Color> colors;
    std::vector<std::uint32_t> triangles;

    // Quad a0 b0 a1 b1 (a on the left, 0 nearer the start), front side towards `normal`:
    // triangles (a0, a1, b0) and (a1, b1, b0), clockwise seen from that side.
    void Quad(const glm::vec3& a0, const glm::vec3& b0, const glm::vec3& a1, const glm::vec3& b1,
              const glm::vec3& normal, const engine::Color& color) {
        // Each quad gets four vertices of its own, so neighbours can differ in normal and colour.
        // The indices are a0 = v, b0 = v + 1, a1 = v + 2, b1 = v + 3.
        const auto v = static_cast<std::uint32_t>(vertices.size());
        for (const glm::vec3& p : {a0, b0, a1, b1}) {
            vertices.push_back(p);
            normals.push_back(normal);
            colors.push_back(color);
        }
        triangles.insert(triangles.end(), {v, v + 2, v + 1, v + 2, v + 3, v + 1});
    }
};

}  // namespace

void RoadMarkings::OnEnable() {
    if (!spline) return;
    // The handler holds a Ref and tests it before use, instead of relying on a bare this pointer.
    const engine::Ref<RoadMarkings> self(this);
    subscription_ = spline->rebuilt().Subscribe([self] {
        if (self) self->Refresh();
    });
    // A spline built before this component was enabled gets its markings now rather than at its
    // next rebuild.
    if (spline->isBuilt()) Refresh();
}

// Ends the updates but leaves the last mesh on the filter. OnEnable subscribes again and catches
// up if the spline is built.
void RoadMarkings::OnDisable() {
    subscription_.Dispose();
}

void RoadMarkings::Refresh() {
    // Drop the stretches of an earlier road; nothing walks them while the spline rebuilds.
    DestroyMeshChunks(gameObject(), kChunkPrefix);
    meshes_.clear();
    if (!spline || !spline->isBuilt() || !(spline->length() > 0.0f)) return;

    const engine::Spline& s = *spline;
    const float length = s.length();
    // One builder per stretch of the road; what lies at distance d goes to the stretch of d.
    // Stretches are at least a unit long, so a damaged template cannot ask for millions.
    const float chunk =
        std::isfinite(chunkLength) && chunkLength > 0.0f ? std::max(chunkLength, 1.0f) : length;
    std::vector<Builder> chunks(
        std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil(length / chunk))));
    const auto at = [&](float d) -> Builder& {
        const float index = std::floor(std::clamp(d, 0.0f, length) / chunk);
        return chunks[std::min(chunks.size() - 1, static_cast<std::size_t>(index))];
    };

    const float stride = std::max(step, 0.01f);
    const auto sections = static_cast<std::size_t>(std::ceil(length / stride)) + 1;
    std::vector<Frame> frames;
    frames.reserve(sections);
    for (std::size_t i = 0; i < sections; ++i)
        frames.push_back(FrameAt(s, std::min(static_cast<float>(i) * stride, length)));
    const glm::vec3 up(0, 1, 0), paint(0, kPaintHeight, 0), down(0, -wallDepth, 0);
    const float half = lineWidth * 0.5f;
    auto lane = [](const Frame& f, float offset) { return f.position + f.right * offset; };
    for (std::size_t i = 1; i < frames.size(); ++i) {
        const Frame& f0 = frames[i - 1];
        const Frame& f1 = frames[i];
        Builder& b = at(static_cast<float>(i - 1) * stride);
        for (float side : {-1.0f, 1.0f}) {
            const float edge = side * edgeLane;
            b.Quad(lane(f0, edge - half) + paint, lane(f0, edge + half) + paint,
                   lane(f1, edge - half) + paint, lane(f1, edge + half) + paint, up, lineColor);
        }
        // Walls face outwards: the left one towards -right, the right one towards +right.
        const glm::vec3 l0 = lane(f0, -roadHalfWidth), l1 = lane(f1, -roadHalfWidth);
        const glm::vec3 r0 = lane(f0, roadHalfWidth), r1 = lane(f1, roadHalfWidth);
        const glm::vec3 outward = glm::normalize(f0.right + f1.right);
        b.Quad(l0, l1, l0 + down, l1 + down, -outward, wallColor);
        b.Quad(r1, r0, r1 + down, r0 + down, outward, wallColor);
    }
    // Dashes: one quad each, dash and gap of equal length.
    const float dash = std::max(dashLength, 0.1f);
    for (float d = 0.0f; d + dash <= length; d += 2.0f * dash) {
        const Frame f0 = FrameAt(s, d), f1 = FrameAt(s, d + dash);
        for (float side : {-1.0f, 1.0f}) {
            const float line = side * laneLine;
            at(d).Quad(lane(f0, line - half) + paint, lane(f0, line + half) + paint,
                       lane(f1, line - half) + paint, lane(f1, line + half) + paint, up,
                       lineColor);
        }
    }
    // Chequered start line: two rows of six squares across the road, centred on the nearest
    // sampled point to the start node.
    if (startNode >= 0 && static_cast<std::size_t>(startNode) < s.nodes().size()) {
        const glm::vec3 target = s.nodes()[static_cast<std::size_t>(startNode)].position;
        std::size_t best = 0;
        float bestDistance = INFINITY;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const float d = glm::distance(frames[i].position, target);
            if (d < bestDistance) bestDistance = d, best = i;
        }
        const float centre = std::min(static_cast<float>(best) * stride, length);
        const float square = roadHalfWidth / 3.0f;
        const glm::vec3 lift(0, 2.0f * kPaintHeight, 0);
        Builder& b = at(centre);
        for (int row = 0; row < 2; ++row) {
            const Frame f0 = FrameAt(s, std::clamp(centre + (row - 1) * square, 0.0f, length));
            const Frame f1 = FrameAt(s, std::clamp(centre + row * square, 0.0f, length));
            for (int col = 0; col < 6; ++col) {
                const float a = -roadHalfWidth + col * square, c = a + square;
                b.Quad(lane(f0, a) + lift, lane(f0, c) + lift, lane(f1, a) + lift,
                       lane(f1, c) + lift, up, (row + col) % 2 ? checkerColor : lineColor);
            }
        }
    }

    for (std::size_t c = 0; c < chunks.size(); ++c) {
        Builder& b = chunks[c];
        if (b.triangles.empty()) continue;
        const std::string name = kChunkPrefix + std::to_string(c);
        auto mesh = std::make_shared<engine::Mesh>(name);
        mesh->SetVertices(std::move(b.vertices));
        mesh->SetNormals(std::move(b.normals));
        mesh->SetColors(std::move(b.colors));
        mesh->SetTriangles(std::move(b.triangles));
        AddMeshChunk(gameObject(), name, mesh, material);
        meshes_.push_back(std::move(mesh));
    }
}
