#pragma once

#include <memory>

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
// darker side walls and a chequered start line at one of the spline's nodes. Rebuilt with its
// own mesh each time the spline is rebuilt. Keep its object at the spline object's origin
// (same local frame); its MeshFilter and MeshRenderer are added when missing.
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
    engine::Color lineColor = engine::Color::white();
    engine::Color wallColor = engine::Color::FromBytes(150, 152, 162);
    engine::Color checkerColor = engine::Color::FromBytes(30, 30, 34);

    // Builds the mesh now from the spline as last rebuilt (empty when it is not built).
    void Refresh();
    const std::shared_ptr<engine::Mesh>& mesh() const { return mesh_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<engine::Mesh> mesh_;
    engine::Disposable subscription_;
};
