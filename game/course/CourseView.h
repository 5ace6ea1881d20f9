#pragma once

#include <memory>

#include <glm/vec3.hpp>

#include "core/helper/Attributes.h"
#include "core/model-view/AbstractView.h"
#include "core/model-view/SimpleSubject.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "game/course/CourseData.h"

namespace engine {
class Material;
class Spline;
}  // namespace engine

class CourseMeshCreator;

// The stage's course: generates the course from a seed, lays the road's spline along it,
// gives its object a mesh collider and stands the goal at the last point, announcing it through
// OnCreateGoal so that the stage can lay the carpet there.
class CourseView final : public Tavel::Core::AbstractView {
public:
    static constexpr const char* kPath = "Prefabs/Game/Stage/CourseView";
    static constexpr const char* kGoalPath = "Prefabs/Game/Stage/goal";

    std::shared_ptr<engine::Material> material;        // the slab's material, used only by Draw
    engine::Ref<engine::Spline> spline;                // set on the template; shows the road
    engine::Ref<CourseMeshCreator> courseMeshCreator;  // added by Draw
    std::shared_ptr<const CourseData> courseData;      // read by the stage and the obstacles
    glm::vec3 lastPosition{0.0f};   // the goal's position: the course's last point
    glm::vec3 lastDirection{0.0f};  // the goal's Euler angles: (0, last orientation, 0)

    // Fired once the goal stands, during CreateCourse.
    Tavel::Core::SimpleSubject& OnCreateGoal() { return onCreateGoal_; }
    // The goal object (under this view's parent), once CreateCourse has made it.
    const engine::Ref<engine::GameObject>& goal() const { return goal_; }

    // A copy of the course view template under `parent`. Throws engine::AssetError when the
    // template is missing or has no CourseView on its root.
    static CourseView* Create(engine::GameObject* parent);
    static constexpr Tavel::Core::DontMissAttribute kCreateMarker{};

    // Generates the course (segments of 2), lays the spline, adds a mesh collider holding the
    // road mesh of this object, then stands the goal; OnCreateGoal's subscribers have run when
    // it returns. Call once per view.
    void CreateCourse(int seed, int length);
    // Replaces the spline's nodes with the course's (count + 11 of them) and rebuilds it.
    // Throws std::out_of_range for a course of fewer than two points, std::logic_error when
    // the template gave no spline.
    void DrawSpline(const CourseData& courseData);
    // Builds the solid road slab on this object, from 100 points before the course's start.
    void Draw(const CourseData& courseData);

private:
    void CreateGoal();

    Tavel::Core::SimpleSubject onCreateGoal_;
    engine::Ref<engine::GameObject> goal_;
};
