#pragma once

#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/platform/Color.h"
#include "engine/rx/Disposable.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Material;
class Spline;
}  // namespace engine

// The world around the road, laid along a spline: grass to the horizon, a shoulder and a
// kerbed rail along both edges (so that a barrier at the road's edge stands on something),
// and props beside the road (trees, houses, tall buildings, crowd stands and
// signs) that follow its curve and keep clear of it. Rebuilt each time the spline is rebuilt,
// into one child object per stretch of `chunkLength` so the renderer culls what the camera
// does not see. Keep its object at the spline object's origin (same local frame).
class CourseScenery final : public engine::Component {
public:
    enum class PropKind { Tree, Pine, House, Tower, Crowd, Sign };
    // One placed prop (local frame). Its footprint: circles of `radius` around `position`
    // and around the points `halfLength` either way along `right`.
    struct Prop {
        PropKind kind;
        glm::vec3 position;
        glm::vec3 right;  // the prop's sideways axis
        float halfLength;
        float radius;
    };

    engine::Ref<engine::Spline> spline;
    std::shared_ptr<engine::Material> material;
    float roadHalfWidth = 3.0f;
    float shoulderWidth = 1.3f;  // flat strip outside each road edge, up to the rail
    float railWidth = 0.3f;
    float railHeight = 0.45f;     // above the road's surface
    float groundHeight = -0.6f;   // the grass, below the road's surface
    float chunkLength = 24.0f;    // length of the road each child object covers
    float propSpacing = 9.0f;     // distance between prop slots on each side
    unsigned seed = 7;            // the same course always gets the same scenery
    engine::Color groundColor = engine::Color::FromBytes(112, 190, 92);
    engine::Color shoulderColor = engine::Color::FromBytes(176, 180, 190);
    engine::Color kerbColor = engine::Color::FromBytes(226, 58, 52);
    engine::Color kerbAltColor = engine::Color::white();

    // Rebuilds every chunk now from the spline as last rebuilt (none when it is not built).
    void Refresh();
    // Clearance every prop keeps from the road's centre line beyond its own radius.
    float clearance() const { return roadHalfWidth + shoulderWidth + railWidth + 1.0f; }
    const std::vector<Prop>& props() const { return props_; }
    // The child objects holding the meshes, from the start of the spline to its end.
    std::size_t chunkCount() const { return chunkCount_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<Prop> props_;
    std::size_t chunkCount_ = 0;
    engine::Disposable subscription_;
};
