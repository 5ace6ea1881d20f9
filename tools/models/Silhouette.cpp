/*
 * Rasterizes a figure into a grid of covered and uncovered pixels and measures lengths on its
 * rows. Render does all the drawing and fixes the mask's size, scale and lower edge; the const
 * queries then read that state. RowAt turns a point into a row number, which LongestRun and
 * HolesInRow take. MeasureBody chains these steps, drawing a separate mask for each body width so
 * that other limbs don't widen the run.
 */
#include "tools/models/Silhouette.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "tools/models/Joints.h"

namespace flexrun::tools {

Silhouette Silhouette::Render(const Figure& figure, const Options& o) {
    // Builds the view plane's axes. A direction of (0, 0, -1) gives right (-1, 0, 0) and up (0, 1,
    // 0). The direction must not be zero or vertical, or the cross product has no length to
    // normalize.
    const glm::vec3 d = glm::normalize(o.toViewer);
    const glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0, 1, 0), d));
    const glm::vec3 up = glm::cross(d, right);
    struct Tri {
        glm::vec2 a, b, c;
    };
    std::vector<Tri> tris;
    // The bounds start inverted so that the first projected point replaces both.
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (const FigurePart& part : figure.parts) {
        std::vector<glm::vec3> pos;
        pos.reserve(part.vertices.size());
        for (const FigureVertex& v : part.vertices) {
            glm::vec3 p = v.position;
            for (const glm::vec3& delta : v.deltas) p += delta * o.weight;
            pos.push_back(p);
        }
        for (std::size_t i = 0; i + 2 < part.indices.size(); i += 3) {
            const std::uint32_t ia = part.indices[i], ib = part.indices[i + 1],
                                ic = part.indices[i + 2];
            // A triangle across the border of two joints is dropped unless `keep` accepts both, so
            // a limb drawn alone ends at its seams.
            if (o.keep && !(o.keep(part.vertices[ia].joints[0]) &&
                            o.keep(part.vertices[ib].joints[0]) &&
                            o.keep(part.vertices[ic].joints[0])))
                continue;
            // The normal comes from the deformed positions, so culling follows the shape at this
            // weight. Edge-on triangles give 0 and are culled as well.
            const glm::vec3 n = glm::cross(pos[ib] - pos[ia], pos[ic] - pos[ia]);
            if (o.frontFacesOnly && glm::dot(n, d) <= 0) continue;
            const auto flat = [&](const glm::vec3& p) {
                return glm::vec2(glm::dot(p, right), glm::dot(p, up));
            };
            Tri t{flat(pos[ia]), flat(pos[ib]), flat(pos[ic])};
            for (const glm::vec2& p : {t.a, t.b, t.c}) {
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
            }
            tris.push_back(t);
        }
    }
    Silhouette s;
    s.pixel_ = o.pixel;
    s.up_ = up;
    // With nothing to draw the mask stays 0 by 0: no pixel counts as covered and runs measure 0.
    if (tris.empty()) return s;
    // Leaves a margin of two pixels on each side. An outline 0.4 wide at 0.004 per pixel takes
    // about 104 columns.
    lo -= glm::vec2(2 * o.pixel);
    hi += glm::vec2(2 * o.pixel);
    s.minUp_ = lo.y;
    s.width_ = static_cast<int>(std::ceil((hi.x - lo.x) / o.pixel));
    s.height_ = static_cast<int>(std::ceil((hi.y - lo.y) / o.pixel));
    s.mask_.assign(static_cast<std::size_t>(s.width_) * static_cast<std::size_t>(s.height_), 0);
    // Twice the signed area of a, b, p: positive when p lies to the left of the line from a to b.
    // For (0,0), (1,0), (0,1) it is 1.
    const auto edge = [](glm::vec2 a, glm::vec2 b, glm::vec2 p) {
        return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    };
    for (const Tri& t : tris) {
        const float area = edge(t.a, t.b, t.c);
        if (area == 0) continue;
        const glm::vec2 tlo = glm::min(t.a, glm::min(t.b, t.c)) - lo;
        const glm::vec2 thi = glm::max(t.a, glm::max(t.b, t.c)) - lo;
        const int x0 = std::max(0, static_cast<int>(tlo.x / o.pixel));
        const int x1 = std::min(s.width_ - 1, static_cast<int>(thi.x / o.pixel));
        const int y0 = std::max(0, static_cast<int>(tlo.y / o.pixel));
        const int y1 = std::min(s.height_ - 1, static_cast<int>(thi.y / o.pixel));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                // A pixel is tested at its centre, hence the half-pixel shift.
                const glm::vec2 p = lo + (glm::vec2(x, y) + 0.5f) * o.pixel;
                const float w0 = edge(t.b, t.c, p), w1 = edge(t.c, t.a, p), w2 = edge(t.a, t.b, p);
                // Back faces project with the opposite winding, so the signs are compared with
                // that of the area. Points exactly on an edge count as inside, which keeps the
                // seam between neighbouring triangles from showing up as holes.
                const bool inside = area > 0 ? (w0 >= 0 && w1 >= 0 && w2 >= 0)
                                             : (w0 <= 0 && w1 <= 0 && w2 <= 0);
                if (inside)
                    s.mask_[static_cast<std::size_t>(y) * static_cast<std::size_t>(s.width_) +
                            static_cast<std::size_t>(x)] = 1;
            }
    }
    return s;
}

bool Silhouette::Covered(int x, int row) const {
    // Anything off the mask is uncovered, so callers may pass a row from RowAt without checking
    // its range.
    if (x < 0 || row < 0 || x >= width_ || row >= height_) return false;
    return mask_[static_cast<std::size_t>(row) * static_cast<std::size_t>(width_) +
                 static_cast<std::size_t>(x)] != 0;
}

int Silhouette::RowAt(const glm::vec3& point) const {
    // floor keeps points below the mask negative. With minUp_ 0 and pixel 0.004, a height of 0.01
    // is row 2, and -0.002 is row -1, where truncation would give row 0.
    return static_cast<int>(std::floor((glm::dot(point, up_) - minUp_) / pixel_));
}

float Silhouette::LongestRun(int row) const {
    int best = 0, run = 0;
    for (int x = 0; x < width_; ++x) {
        // A gap resets the run: 1 1 0 1 1 1 measures 3 pixels, or 0.012 at the default size.
        run = Covered(x, row) ? run + 1 : 0;
        best = std::max(best, run);
    }
    return static_cast<float>(best) * pixel_;
}

int Silhouette::HolesInRow(int row) const {
    int first = -1, last = -1;
    for (int x = 0; x < width_; ++x)
        if (Covered(x, row)) {
            if (first < 0) first = x;
            last = x;
        }
    int holes = 0;
    // For 0 1 0 0 1 0, first is 1 and last is 4, giving 2 holes. An empty row leaves both at -1,
    // so the loop doesn't run and the result is 0.
    for (int x = first + 1; x < last; ++x) holes += Covered(x, row) ? 0 : 1;
    return holes;
}

BodyWidths MeasureBody(const Figure& figure, float weight) {
    const auto y = [&](int joint) { return figure.joints[static_cast<std::size_t>(joint)].position.y; };
    const auto width = [&](std::function<bool(int)> keep, float height) {
        Silhouette::Options o;
        o.weight = weight;
        o.keep = std::move(keep);
        const Silhouette s = Silhouette::Render(figure, o);
        // Seen from behind, the mask's up axis is y, so the height alone picks the row.
        return s.LongestRun(s.RowAt({0, height, 0}));
    };
    const auto torso = [](int j) { return j == Hips || j == Spine || j == Chest; };
    BodyWidths w{};
    w.upperArm = width([](int j) { return j == UpperArmL; },
                       glm::mix(y(UpperArmL) + 0.05f, y(LowerArmL), 0.45f));
    // The torso heights are fixed numbers, while the limb heights are interpolated between joints.
    // A change to the figure's proportions moves the limb rows but not these two.
    w.chest = width(torso, 1.38f);
    w.waist = width(torso, 1.1f);
    w.thigh = width([](int j) { return j == UpperLegL; }, glm::mix(y(UpperLegL), y(LowerLegL), 0.55f));
    return w;
}

}  // namespace flexrun::tools
