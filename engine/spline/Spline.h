#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/rx/Subject.h"
#include "engine/scene/Component.h"

namespace engine {

// One node of a spline, in the spline object's local frame: where the curve passes, and its
// direction handle, the point the curve leaves the node towards. The curve arrives at a node
// along the handle mirrored through it, so it runs smoothly through every node.
struct SplineNode {
    glm::vec3 position{0.0f};
    glm::vec3 direction{0.0f};
};

// A point on the curve, in the spline object's local frame.
struct SplineSample {
    glm::vec3 position{0.0f};
    glm::vec3 tangent{0.0f, 0.0f, 1.0f};  // unit, in the direction of travel
    float distance = 0.0f;                // along the curve from the first node
};

// A curve through its nodes: one cubic Bezier piece between each pair of neighbours. Editing
// the nodes changes nothing until Rebuild, which recomputes the curve's length and its
// distance table and tells `rebuilt` subscribers (the road display). Sampling is in the
// object's local frame; use transform().TransformPoint for world positions.
class Spline final : public Component {
public:
    const std::vector<SplineNode>& nodes() const { return nodes_; }
    void SetNodes(std::vector<SplineNode> nodes) { nodes_ = std::move(nodes); }
    void AddNode(const SplineNode& node) { nodes_.push_back(node); }
    void ClearNodes() { nodes_.clear(); }

    void Rebuild();
    // Built at least once, with at least two nodes.
    bool isBuilt() const { return built_ && pieces_ > 0; }
    float length() const { return length_; }

    // The point `percent` (0..1, clamped) of the way along the curve's length.
    SplineSample SampleAtPercent(float percent) const;
    // The point `distance` along the curve (clamped to 0..length). A spline with a single node
    // gives that node; with none, the origin.
    SplineSample SampleAtDistance(float distance) const;

    const Observable<void>& rebuilt() const { return rebuilt_; }

private:
    // Curve piece `piece` at parameter t (0..1).
    glm::vec3 Point(std::size_t piece, float t) const;
    glm::vec3 Tangent(std::size_t piece, float t) const;

    std::vector<SplineNode> nodes_;
    // The nodes as of the last Rebuild, so edits after it do not bend a built curve.
    std::vector<glm::vec3> controls_;  // four control points per piece
    std::size_t pieces_ = 0;
    std::vector<float> table_;               // distance from the start at each sample
    std::vector<std::uint32_t> pieceStart_;  // index in table_ of each piece's first sample
    float length_ = 0.0f;
    bool built_ = false;
    Subject<void> rebuilt_;
};

}  // namespace engine
