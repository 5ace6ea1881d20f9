/*
 * Keeps a mesh in step with the Spline on the same object: enabling subscribes to its rebuilds,
 * and each one refills the same Mesh through Refresh.
 */
#include "engine/spline/SplineRoad.h"

#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/spline/Spline.h"

namespace engine {

void SplineRoad::OnEnable() {
    Spline* spline = GetComponent<Spline>();
    if (!spline) return;
    const Ref<SplineRoad> self(this);
    subscription_ = spline->rebuilt().Subscribe([self] {
        // The Ref is tested first, so a signal arriving after the component is gone does nothing.
        if (self) self->Refresh();
    });
    // A rebuild from before the subscription sent its signal unheard, so an existing curve is
    // built here.
    if (spline->isBuilt()) Refresh();
}

void SplineRoad::OnDisable() {
    subscription_.Dispose();
}

void SplineRoad::Refresh() {
    Spline* spline = GetComponent<Spline>();
    if (!spline) return;
    RoadGeometry road = BuildRoadGeometry(*spline, settings);
    auto* filter = GetComponent<MeshFilter>();
    if (!filter) filter = gameObject().AddComponent<MeshFilter>();
    if (!mesh_) mesh_ = std::make_shared<Mesh>("SplineRoad");
    // Refilling one Mesh keeps pointers handed out by mesh() current; an empty road leaves it
    // without vertices.
    mesh_->Clear();
    mesh_->SetVertices(std::move(road.positions));
    mesh_->SetNormals(std::move(road.normals));
    mesh_->SetUV(std::move(road.uvs));
    mesh_->SetTriangles(std::move(road.triangles));
    mesh_->RecalculateBounds();
    filter->sharedMesh = mesh_;
}

}  // namespace engine
