/*
 * Rebuild turns the nodes into Bezier control points and a table of running distances, and
 * sampling reads only those two. A sample looks its distance up in the table, converts it to a
 * piece and a parameter t, and evaluates the cubic and its derivative there. This keeps equal
 * distances evenly spaced although t itself moves unevenly along a piece.
 */
#include "engine/spline/Spline.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <glm/geometric.hpp>

namespace engine {
namespace {
// The distance table samples each piece at least this often, and at least every this many
// units of its control polygon, which keeps distances along it within a few millimetres.
constexpr std::size_t kMinSteps = 16;
constexpr float kSampleSpacing = 0.05f;
// Caps the table for very long pieces: beyond 4096 * 0.05 = 204.8 units of control polygon the
// samples lie further apart than kSampleSpacing.
constexpr std::size_t kMaxSteps = 4096;
}  // namespace

void Spline::Rebuild() {
    controls_.clear();
    table_.clear();
    length_ = 0.0f;
    pieces_ = nodes_.size() < 2 ? 0 : nodes_.size() - 1;
    for (std::size_t i = 0; i < pieces_; ++i) {
        const SplineNode& a = nodes_[i];
        const SplineNode& b = nodes_[i + 1];
        controls_.push_back(a.position);
        controls_.push_back(a.direction);
        // The arriving handle is b's own handle mirrored through b: with b at 10 and its handle at
        // 12, this gives 8.
        controls_.push_back(2.0f * b.position - b.direction);
        controls_.push_back(b.position);
    }
    // A lone node has no piece, but its position is kept so that sampling can still return it.
    if (pieces_ == 0 && !nodes_.empty()) controls_.push_back(nodes_.front().position);
    pieceStart_.clear();
    table_.push_back(0.0f);
    for (std::size_t i = 0; i < pieces_; ++i) {
        const glm::vec3* c = &controls_[i * 4];
        const float polygon =
            glm::length(c[1] - c[0]) + glm::length(c[2] - c[1]) + glm::length(c[3] - c[2]);
        const std::size_t steps = std::clamp(
            static_cast<std::size_t>(std::ceil(polygon / kSampleSpacing)), kMinSteps, kMaxSteps);
        // Neighbouring pieces share the table entry at their joint. Two pieces of 40 steps each
        // start at 0 and 40 in a table of 81 entries.
        pieceStart_.push_back(static_cast<std::uint32_t>(table_.size() - 1));
        glm::vec3 previous = Point(i, 0.0f);
        for (std::size_t s = 1; s <= steps; ++s) {
            const glm::vec3 p = Point(i, static_cast<float>(s) / static_cast<float>(steps));
            length_ += glm::length(p - previous);
            table_.push_back(length_);
            previous = p;
        }
    }
    built_ = true;
    // Comes last because subscribers may sample the curve from within this call.
    rebuilt_.OnNext();
}

glm::vec3 Spline::Point(std::size_t piece, float t) const {
    const glm::vec3* c = &controls_[piece * 4];
    const float u = 1.0f - t;
    return u * u * u * c[0] + 3.0f * u * u * t * c[1] + 3.0f * u * t * t * c[2] + t * t * t * c[3];
}

glm::vec3 Spline::Tangent(std::size_t piece, float t) const {
    const glm::vec3* c = &controls_[piece * 4];
    const float u = 1.0f - t;
    glm::vec3 d =
        3.0f * u * u * (c[1] - c[0]) + 6.0f * u * t * (c[2] - c[1]) + 3.0f * t * t * (c[3] - c[2]);
    // A handle on its node leaves the derivative zero at that end: use the chord instead.
    if (glm::dot(d, d) < 1e-12f) d = c[3] - c[0];
    // Both ends coincide as well, so there is no chord to follow; +z matches the default tangent
    // of SplineSample.
    if (glm::dot(d, d) < 1e-12f) return {0.0f, 0.0f, 1.0f};
    return glm::normalize(d);
}

SplineSample Spline::SampleAtPercent(float percent) const {
    return SampleAtDistance(std::clamp(percent, 0.0f, 1.0f) * length_);
}

SplineSample Spline::SampleAtDistance(float distance) const {
    SplineSample sample;
    if (pieces_ == 0) {
        if (!controls_.empty()) sample.position = controls_.front();
        return sample;
    }
    distance = std::clamp(distance, 0.0f, length_);
    // The first table entry at or beyond the distance, and the sample step that ends there.
    const auto it = std::lower_bound(table_.begin() + 1, table_.end(), distance);
    // The search skips entry 0, so index is at least 1 and index - 1 is valid even for distance 0.
    const std::size_t index =
        std::min<std::size_t>(static_cast<std::size_t>(it - table_.begin()), table_.size() - 1);
    const float before = table_[index - 1], after = table_[index];
    // Coinciding samples give equal entries; the test avoids dividing zero by zero.
    const float within = after > before ? (distance - before) / (after - before) : 0.0f;
    const auto step = static_cast<std::uint32_t>(index - 1);
    // The owning piece is the last one starting at or before this step. With starts 0 and 40 and
    // 40 steps each, step 45 belongs to piece 1, and within = 0.5 gives t = 5.5 / 40 = 0.1375.
    const std::size_t piece = static_cast<std::size_t>(
        std::upper_bound(pieceStart_.begin(), pieceStart_.end(), step) - pieceStart_.begin() - 1);
    const std::uint32_t first = pieceStart_[piece];
    const std::uint32_t last = piece + 1 < pieceStart_.size()
                                   ? pieceStart_[piece + 1]
                                   : static_cast<std::uint32_t>(table_.size() - 1);
    const float t = (static_cast<float>(step - first) + within) / static_cast<float>(last - first);
    sample.position = Point(piece, t);
    sample.tangent = Tangent(piece, t);
    sample.distance = distance;
    return sample;
}

}  // namespace engine
