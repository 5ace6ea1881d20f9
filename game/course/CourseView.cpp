/*
 * Builds a playable course from a seed: it generates the points, lays the spline through them,
 * adds a collider and places the goal at the last point. Rebuilding the spline comes before the
 * collider takes its mesh, and courseData is set before the goal reads it.
 */
#include "game/course/CourseView.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/spline/Spline.h"
#include "game/course/CourseGenerator.h"
#include "game/course/CourseMeshCreator.h"
#include "game/course/CourseSplineNodes.h"

namespace {
const engine::ComponentRegistrar<CourseView> registrar("CourseView", [](CourseView& c,
                                                                        engine::FieldReader& r) {
    r.Read("material", c.material).Read("spline", c.spline);
});

}  // namespace

CourseView* CourseView::Create(engine::GameObject* parent) {
    return engine::InstantiateTemplate<CourseView>(kPath, parent);
}

// Each call adds a collider and a goal; to lay the road again without them, call DrawSpline.
void CourseView::CreateCourse(int seed, int length) {
    CourseGenerator generator;
    courseData = generator.Generate(seed, length, 2);
    DrawSpline(*courseData);
    auto* collider = gameObject().AddComponent<engine::MeshCollider>();
    if (auto* filter = GetComponent<engine::MeshFilter>())
        collider->sharedMesh = filter->sharedMesh;
    CreateGoal();
}

void CourseView::DrawSpline(const CourseData& course) {
    if (!spline) throw std::logic_error(gameObject().Path() + ": the course view has no spline");
    std::vector<engine::SplineNode> nodes;
    // A course of fewer than two points throws here, before the spline is touched.
    for (const CourseSplineNode& n : MakeCourseSplineNodes(course))
        nodes.push_back({n.position, n.handle});
    spline->SetNodes(std::move(nodes));
    spline->Rebuild();
}

void CourseView::CreateGoal() {
    engine::GameObject* goal = engine::InstantiateTemplate(kGoalPath);
    // Points are numbered from 0, so a course of 50 ends at 49. Its orientation becomes the goal's
    // yaw.
    const CoursePoint last = courseData->GetPointAt(static_cast<float>(courseData->count() - 1), 0);
    lastPosition = last.position();
    goal->transform().SetPosition(lastPosition);
    lastDirection = glm::vec3(0.0f, last.orientation(), 0.0f);
    goal->transform().SetEulerAngles(lastDirection);
    goal->SetParent(gameObject().parent(), true);
    goal_ = goal;
    // Sent last, so subscribers find the goal, its position and its direction already set.
    onCreateGoal_.OnNext();
}

// Makes the road through a mesh creator instead, without touching the spline or courseData.
void CourseView::Draw(const CourseData& course) {
    auto* creator = gameObject().AddComponent<CourseMeshCreator>();
    courseMeshCreator = creator;
    creator->Create(course, material, -100);
}
