#pragma once

#include <memory>

#include "engine/rx/Disposable.h"
#include "engine/scene/Component.h"
#include "engine/spline/RoadGeometry.h"

namespace engine {

class Mesh;
class Spline;

// Shows the road along the Spline on the same object: every time the spline is rebuilt it
// refills the mesh of the object's MeshFilter (added when missing) with BuildRoadGeometry, so
// the object's MeshRenderer draws it with its material.
class SplineRoad final : public Component {
public:
    RoadSettings settings;

    // Builds the mesh now from the spline as last rebuilt.
    void Refresh();
    // The mesh last built (shared with the MeshFilter), or nullptr before the first build.
    const std::shared_ptr<Mesh>& mesh() const { return mesh_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<Mesh> mesh_;
    Disposable subscription_;
};

}  // namespace engine
