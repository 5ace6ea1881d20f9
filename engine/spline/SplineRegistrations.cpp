// Readers of the spline's and the road display's authored fields.
#include "engine/assets/ComponentRegistry.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineRoad.h"

namespace engine {

void ReadFields(SplineNode& node, FieldReader& r) {
    r.Read("position", node.position).Read("direction", node.direction);
}

void ReadFields(RoadSettings& s, FieldReader& r) {
    r.Read("width", s.width).Read("tileLength", s.tileLength).Read("step", s.step);
    if (s.width <= 0.0f) r.Fail("width", "expected a positive width");
    if (s.tileLength <= 0.0f) r.Fail("tileLength", "expected a positive length");
    if (s.step <= 0.0f) r.Fail("step", "expected a positive step");
}

namespace {

// Authored nodes are built at once, so a template's curve can be sampled as soon as it is made.
const ComponentRegistrar<Spline> splineReg("Spline", [](Spline& s, FieldReader& r) {
    if (!r.Has("nodes")) return;
    std::vector<SplineNode> nodes;
    r.Read("nodes", nodes);
    s.SetNodes(std::move(nodes));
    s.Rebuild();
});
const ComponentRegistrar<SplineRoad> roadReg("SplineRoad", [](SplineRoad& road, FieldReader& r) {
    r.ReadObject("settings", [&](FieldReader& f) { ReadFields(road.settings, f); });
});

}  // namespace
}  // namespace engine
