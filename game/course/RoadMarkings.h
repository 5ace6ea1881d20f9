#pragma once

#include <memory>
#include <vector>

#include "engine/platform/Color.h"
#include "engine/rx/Disposable.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Material;
class Mesh;
class Spline;
}  // namespace engine

// The paint and walls of the road laid along a spline: white edge lines, dashed lane lines,
// darker side walls and a chequered start line at one of the spline's nodes. Rebuilt each time
// the spline is rebuilt, as one child object per stretch of `chunkLength` along the road
// ("Markings 0", "Markings 1", ...), so that the renderer culls the paint the camera does not
// see instead of sending the whole road's through the driver every frame. Keep its object at
// the spline object's origin (same local frame).
class RoadMarkings final : public engine::Component {
public:
    engine::Ref<engine::Spline> spline;
    std::shared_ptr<engine::Material> material;
    int startNode = 10;      // the spline node of the course's first point
    float edgeLane = 2.75f;  // centre of each edge line, either side
    float laneLine = 1.0f;   // centre of each dashed lane line, either side
    float lineWidth = 0.2f;
    float dashLength = 2.0f;     // dash and gap alike
    float roadHalfWidth = 3.0f;  // where the side walls drop
    float wallDepth = 1.0f;
    float step = 1.0f;  // largest distance between cross-sections of the lines and walls
    float chunkLength = 24.0f;  // road each child object covers, at least 1 (0: all of it)
    engine::Color lineColor = engine::Color::white();
    engine::Color wallColor = engine::Color::FromBytes(150, 152, 162);
    engine::Color checkerColor = engine::Color::FromBytes(30, 30, 34);

    // Builds the children now from the spline as last rebuilt (none when it is not built).
    void Refresh();
    // The children's meshes, from the start of the road to its end.
    const std::vector<std::shared_ptr<engine::Mesh>>& meshes() const { return meshes_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<std::shared_ptr<engine::Mesh>> meshes_;
    engine::Disposable subscription_;
};
