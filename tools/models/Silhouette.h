#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <glm/vec3.hpp>

#include "tools/models/Figure.h"

namespace flexrun::tools {

// The figure's outline as a coverage mask: its triangles in the rest pose, every muscle shape
// at `weight` (0 thin, 1 full), drawn orthographically onto a grid of `pixel` units. Used to
// measure how much the shapes change the body and to find holes in its surface.
class Silhouette {
public:
    struct Options {
        float weight = 0.0f;
        // Direction from the figure towards the viewer; (0, 0, -1) is from behind, as the chase
        // camera sees it.
        glm::vec3 toViewer{0, 0, -1};
        // Only faces turned towards the viewer are drawn (as the renderer culls back faces);
        // otherwise both sides.
        bool frontFacesOnly = false;
        // Which triangles to draw, by the first joint of their vertices (all three must pass).
        std::function<bool(int joint)> keep;
        float pixel = 0.004f;
    };

    static Silhouette Render(const Figure& figure, const Options& options);

    int width() const { return width_; }
    int height() const { return height_; }
    bool Covered(int x, int row) const;
    // The row of the mask through a point of the figure's frame.
    int RowAt(const glm::vec3& point) const;
    // Length in world units of the longest covered run on `row`.
    float LongestRun(int row) const;
    // Uncovered pixels on `row` between its first and last covered ones.
    int HolesInRow(int row) const;

private:
    int width_ = 0, height_ = 0;
    float pixel_ = 0, minUp_ = 0;
    glm::vec3 up_{0, 1, 0};
    std::vector<std::uint8_t> mask_;  // rows from the bottom
};

// Widths of the figure's outline seen from behind, in world units, at the middle of the upper
// arm, across the chest, at the waist and across the thigh below the shorts. Each limb is
// measured alone (its own triangles), the chest and waist on the torso's.
struct BodyWidths {
    float upperArm, chest, waist, thigh;
};
BodyWidths MeasureBody(const Figure& figure, float weight);

}  // namespace flexrun::tools
