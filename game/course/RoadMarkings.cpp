/*
 * Builds the road's paint and side walls as one coloured mesh from samples taken along the spline.
 * A rebuild of the spline calls Refresh, which collects quads in a Builder and then moves its
 * arrays into the mesh that the filter shows. Lines and walls join neighbouring cross-sections,
 * while dashes and the start line take samples of their own at exact distances. All points come
 * straight from the spline's samples, with no change of space.
 */
#include "game/course/RoadMarkings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/spline/Spline.h"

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
            .Read("lineColor", c.lineColor)
            .Read("wallColor", c.wallColor)
            .Read("checkerColor", c.checkerColor);
    });

// Paint floats this far above the road so that it never fights the road's surface for depth.
constexpr float kPaintHeight = 0.015f;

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
    Builder b;
    if (spline && spline->isBuilt() && spline->length() > 0.0f) {
        const engine::Spline& s = *spline;
        const float length = s.length();
        const float stride = std::max(step, 0.01f);
        // Rounding up and adding one puts a section at both ends. A length of 10.5 with a step of
        // 1 gives 11 + 1 = 12 sections, the last cut back from 11 to 10.5. The floor on stride
        // keeps a zero step from dividing by zero.
        const auto sections = static_cast<std::size_t>(std::ceil(length / stride)) + 1;
        std::vector<Frame> frames;
        frames.reserve(sections);
        for (std::size_t i = 0; i < sections; ++i)
            frames.push_back(FrameAt(s, std::min(static_cast<float>(i) * stride, length)));
        const glm::vec3 up(0, 1, 0), paint(0, kPaintHeight, 0), down(0, -wallDepth, 0);
        const float half = lineWidth * 0.5f;
        auto at = [](const Frame& f, float lane) { return f.position + f.right * lane; };
        for (std::size_t i = 1; i < frames.size(); ++i) {
            const Frame& f0 = frames[i - 1];
            const Frame& f1 = frames[i];
            for (float side : {-1.0f, 1.0f}) {
                const float lane = side * edgeLane;
                b.Quad(at(f0, lane - half) + paint, at(f0, lane + half) + paint,
                       at(f1, lane - half) + paint, at(f1, lane + half) + paint, up, lineColor);
            }
            // Walls face outwards: the left one towards -right, the right one towards +right.
            const glm::vec3 l0 = at(f0, -roadHalfWidth), l1 = at(f1, -roadHalfWidth);
            const glm::vec3 r0 = at(f0, roadHalfWidth), r1 = at(f1, roadHalfWidth);
            const glm::vec3 outward = glm::normalize(f0.right + f1.right);
            // Quad's front depends on the order of its corners, so the left wall runs from near to
            // far and the right wall from far to near. Swapping either pair would turn that wall's
            // front inwards.
            b.Quad(l0, l1, l0 + down, l1 + down, -outward, wallColor);
            b.Quad(r1, r0, r1 + down, r0 + down, outward, wallColor);
        }
        // Dashes: one quad each, dash and gap of equal length.
        const float dash = std::max(dashLength, 0.1f);
        // Only whole dashes are laid: with a length of 9 and dashes of 2 they start at 0 and 4,
        // and the one at 8 would overrun. The minimum of 0.1 keeps d advancing, since a dash of
        // zero would loop for ever.
        for (float d = 0.0f; d + dash <= length; d += 2.0f * dash) {
            const Frame f0 = FrameAt(s, d), f1 = FrameAt(s, d + dash);
            for (float side : {-1.0f, 1.0f}) {
                const float lane = side * laneLine;
                b.Quad(at(f0, lane - half) + paint, at(f0, lane + half) + paint,
                       at(f1, lane - half) + paint, at(f1, lane + half) + paint, up, lineColor);
            }
        }
        // Chequered start line: two rows of six squares across the road, centred on the
        // nearest sampled point to the start node.
        if (startNode >= 0 && static_cast<std::size_t>(startNode) < s.nodes().size()) {
            const glm::vec3 target = s.nodes()[static_cast<std::size_t>(startNode)].position;
            std::size_t best = 0;
            // Starting at infinity lets the first frame win at once; the strict comparison keeps
            // the earlier of two equally near frames.
            float bestDistance = INFINITY;
            for (std::size_t i = 0; i < frames.size(); ++i) {
                const float d = glm::distance(frames[i].position, target);
                if (d < bestDistance) bestDistance = d, best = i;
            }
            // Turns the frame's index back into a distance with the same cut at the end that was
            // used for sampling.
            const float centre = std::min(static_cast<float>(best) * stride, length);
            const float square = roadHalfWidth / 3.0f;
            // Twice the paint's height puts the squares above the edge and lane lines they cross.
            const glm::vec3 lift(0, 2.0f * kPaintHeight, 0);
            for (int row = 0; row < 2; ++row) {
                // Row 0 ends at the centre and row 1 begins there. With a half width of 3 each
                // square is 1 unit, so six columns run from -3 to 3. At the road's very start row
                // 0 is clamped to no depth.
                const Frame f0 = FrameAt(s, std::clamp(centre + (row - 1) * square, 0.0f, length));
                const Frame f1 = FrameAt(s, std::clamp(centre + row * square, 0.0f, length));
                for (int col = 0; col < 6; ++col) {
                    const float a = -roadHalfWidth + col * square, c = a + square;
                    b.Quad(at(f0, a) + lift, at(f0, c) + lift, at(f1, a) + lift, at(f1, c) + lift,
                           up, (row + col) % 2 ? checkerColor : lineColor);
                }
            }
        }
    }
    auto* filter = GetComponent<engine::MeshFilter>();
    if (!filter) filter = gameObject().AddComponent<engine::MeshFilter>();
    auto* renderer = GetComponent<engine::MeshRenderer>();
    if (!renderer) renderer = gameObject().AddComponent<engine::MeshRenderer>();
    // A material already on the renderer takes precedence over this component's own.
    if (material && !renderer->sharedMaterial()) renderer->SetSharedMaterial(material);
    if (!mesh_) mesh_ = std::make_shared<engine::Mesh>("RoadMarkings");
    // The same Mesh object is refilled each time, so holders of mesh() see the new shape. With no
    // built spline the arrays are empty, which wipes the old markings.
    mesh_->Clear();
    mesh_->SetVertices(std::move(b.vertices));
    mesh_->SetNormals(std::move(b.normals));
    mesh_->SetColors(std::move(b.colors));
    mesh_->SetTriangles(std::move(b.triangles));
    filter->sharedMesh = mesh_;
}
