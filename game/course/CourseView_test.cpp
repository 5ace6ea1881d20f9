/*
 * Checks CourseView against courses whose points can be worked out by hand: spline nodes, goal,
 * collider mesh and slab. Most tests wire a view in code through CodeView; the last loads the
 * template and also checks the painted markings. With segments of 2, a straight course puts point
 * k at z = 2(k + 1), and the points extrapolated before it at z = 2k, which is where the expected
 * numbers come from. A node's index is its point's plus 10, because ten nodes precede point 0.
 */
#include "game/course/CourseView.h"

#include <stdexcept>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/loop/World.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineRoad.h"
#include "game/course/CourseGenerator.h"
#include "game/course/CourseMeshCreator.h"
#include "game/course/RoadMarkings.h"

namespace {

// A course view built in code: a spline that shows its road, as the template has.
CourseView* CodeView(engine::GameObject* parent = nullptr) {
    auto* object = engine::GameObject::Create("CourseView", parent);
    auto* spline = object->AddComponent<engine::Spline>();
    object->AddComponent<engine::SplineRoad>();
    auto* view = object->AddComponent<CourseView>();
    // DrawSpline throws std::logic_error while this is unset. The template fills it in, so a view
    // built in code has to be given it by hand.
    view->spline = spline;
    return view;
}

void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace

TEST(CourseView, StageOneSplineGoalAndEvent) {
    engine::World world;
    auto* stage = engine::GameObject::Create("StageView");
    CourseView* view = CodeView(stage);
    int fired = 0;
    // No point of the straight course lies here, so the comparison after CreateCourse fails if the
    // subscriber never ran.
    glm::vec3 positionSeen(-1.0f);
    // Subscribed before CreateCourse, since the event fires during that call. A failing ASSERT in
    // here leaves only the lambda, not the test.
    view->OnCreateGoal().Subscribe([&] {
        ++fired;
        positionSeen = view->lastPosition;
        // The goal already stands where it belongs when subscribers run.
        ASSERT_TRUE(view->goal());
        EXPECT_EQ(view->goal()->parent(), stage);
    });
    view->CreateCourse(1, 50);
    EXPECT_EQ(fired, 1);
    ASSERT_TRUE(view->courseData);
    EXPECT_EQ(view->courseData->count(), 50);

    const auto& nodes = view->spline->nodes();
    ASSERT_EQ(nodes.size(), 61u);
    ExpectNear(nodes[0].position, {0, 0, -20});
    // Point -10 is at z = -20 and point -9 at -18, so the handle is -18 * 0.2 + -20 * 0.8 = -19.6.
    ExpectNear(nodes[0].direction, {0, 0, -19.6f});
    ExpectNear(nodes[9].position, {0, 0, -2});
    // The step from point -1 (z = -2) to point 0 (z = 2) is 4 long, not 2, so a fifth of it gives
    // -2 + 0.8 = -1.2.
    ExpectNear(nodes[9].direction, {0, 0, -1.2f});
    ExpectNear(nodes[59].position, {0, 0, 100});
    // Exact equality holds because the last point's handle is assigned, not blended; a blend could
    // differ in the last bit.
    EXPECT_EQ(nodes[59].direction, nodes[59].position);
    ExpectNear(nodes[60].position, {0, 0, 104});
    EXPECT_EQ(nodes[60].direction, nodes[60].position);
    EXPECT_TRUE(view->spline->isBuilt());

    ExpectNear(view->lastPosition, {0, 0, 100});
    EXPECT_EQ(positionSeen, view->lastPosition);
    EXPECT_EQ(view->lastDirection, glm::vec3(0.0f));
    ExpectNear(view->goal()->transform().position(), {0, 0, 100});

    // The collider holds the road the spline shows.
    auto* collider = view->GetComponent<engine::MeshCollider>();
    ASSERT_NE(collider, nullptr);
    ASSERT_TRUE(collider->sharedMesh);
    // Compares pointers: collider and filter must share one mesh, not hold equal copies.
    EXPECT_EQ(collider->sharedMesh, view->GetComponent<engine::MeshFilter>()->sharedMesh);
    EXPECT_GT(collider->sharedMesh->triangleCount(), 0u);
    EXPECT_FALSE(view->courseMeshCreator);
}

TEST(CourseView, GoalFacesAFinalLeftBend) {
    engine::World world;
    CourseView* view = CodeView();
    view->CreateCourse(2, 50);
    EXPECT_EQ(view->lastDirection, glm::vec3(0, -30, 0));
    ASSERT_TRUE(view->goal());
    // At the top level when the view has no parent; facing the course's final heading.
    EXPECT_EQ(view->goal()->parent(), nullptr);
    const glm::vec3 forward = view->goal()->transform().forward();
    // A yaw of -30 degrees turns forward (0, 0, 1) into (sin -30, 0, cos -30), towards negative x.
    ExpectNear(forward, {-0.5f, 0, 0.8660254f});
    ExpectNear(view->goal()->transform().position(),
               view->courseData->GetPointAt(49, 0).position());
}

TEST(CourseView, SecondDrawSplineKeepsOnlyTheNewNodes) {
    engine::World world;
    CourseView* view = CodeView();
    // This course leaves 61 nodes, so a second call that appended to them would miss the 31 (20 +
    // 11) expected below.
    view->DrawSpline(*CourseGenerator().Generate(2, 50, 2));
    const auto shorter = CourseGenerator().Generate(1, 20, 2);
    view->DrawSpline(*shorter);
    ASSERT_EQ(view->spline->nodes().size(), 31u);
    ExpectNear(view->spline->nodes()[29].position, {0, 0, 40});
    ExpectNear(view->spline->nodes()[30].position, {0, 0, 44});
}

TEST(CourseView, TooShortCoursesAndMissingSplinesFail) {
    engine::World world;
    CourseView* view = CodeView();
    EXPECT_THROW(view->DrawSpline(CourseData({CoursePoint({0, 0, 2}, 0)})), std::out_of_range);
    EXPECT_THROW(view->DrawSpline(CourseData({})), std::out_of_range);
    auto* bare = engine::GameObject::Create("Bare")->AddComponent<CourseView>();
    // std::out_of_range derives from std::logic_error and would match here too, so the course has
    // a full 50 points and only the unset spline is left as a reason to throw.
    EXPECT_THROW(bare->DrawSpline(*CourseGenerator().Generate(1, 50, 2)), std::logic_error);
}

TEST(CourseView, DrawBuildsTheSlabFromAHundredPointsBack) {
    engine::World world;
    CourseView* view = CodeView();
    view->CreateCourse(1, 50);
    view->Draw(*view->courseData);
    ASSERT_TRUE(view->courseMeshCreator);
    ASSERT_TRUE(view->courseMeshCreator->meshFilter);
    const auto& slab = *view->courseMeshCreator->meshFilter->sharedMesh;
    // 100 points back plus the course's 50 make 150 points and 149 segments: 12 vertices for each
    // segment and 4 more, 1792 in all.
    EXPECT_EQ(slab.vertexCount(), 4u + 12u * 149u);
    EXPECT_NEAR(slab.vertices()[0].z, -200.0f, 1e-3f);
}

TEST(CourseView, TemplateShowsAMarkedRoadAlongTheSpline) {
    engine::World world;
    auto* stage = engine::GameObject::Create("StageView");
    CourseView* view = CourseView::Create(stage);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->gameObject().parent(), stage);
    ASSERT_TRUE(view->spline);
    ASSERT_TRUE(view->material);
    view->CreateCourse(18, 130);
    EXPECT_EQ(view->spline->nodes().size(), 141u);
    auto* markings = view->GetComponentInChildren<RoadMarkings>();
    ASSERT_NE(markings, nullptr);
    const std::size_t road = view->GetComponent<engine::MeshFilter>()->sharedMesh->triangleCount();
    std::size_t paint = 0;
    for (const auto& m : markings->meshes()) paint += m->triangleCount();
    EXPECT_GT(road, 0u);
    EXPECT_GT(paint, 0u);
    // The whole road stays a few thousand triangles, well inside the frame's budget.
    EXPECT_LT(road + paint, 6000u);
    // The paint comes in stretches the renderer can cull: each a child object drawing its own
    // mesh, none much longer than a stretch (the road's width aside).
    const float length = view->spline->length();
    ASSERT_GE(markings->meshes().size(),
              static_cast<std::size_t>(std::floor(length / markings->chunkLength)));
    for (const auto& m : markings->meshes()) {
        const engine::Transform* chunk = markings->transform().Find(m->name);
        ASSERT_NE(chunk, nullptr) << m->name;
        EXPECT_EQ(chunk->gameObject().GetComponent<engine::MeshFilter>()->sharedMesh, m);
        glm::vec3 lo = m->vertices().front(), hi = lo;
        for (const glm::vec3& v : m->vertices()) lo = glm::min(lo, v), hi = glm::max(hi, v);
        EXPECT_LT(glm::length(glm::vec2(hi.x - lo.x, hi.z - lo.z)),
                  markings->chunkLength + 4.0f * markings->roadHalfWidth)
            << m->name;
    }
    // Paint and walls face the way they are seen: lines up, walls sideways.
    for (const auto& m : markings->meshes()) {
        const auto tris = m->triangles();
        for (std::size_t t = 0; t < tris.size() / 3; ++t) {
            const glm::vec3 a = m->vertices()[tris[3 * t]], b = m->vertices()[tris[3 * t + 1]],
                            c = m->vertices()[tris[3 * t + 2]];
            const glm::vec3 facing = glm::normalize(glm::cross(b - a, c - a));
            // The cross product follows the winding, which must agree with the stored normal: a
            // flipped triangle gives about -1 and a degenerate one NaN, and both fail. 0.9 leaves
            // about 25 degrees of slack.
            ASSERT_GT(glm::dot(facing, m->normals()[tris[3 * t]]), 0.9f) << m->name << " " << t;
        }
    }
    // A rebuilt road replaces its stretches, it does not add to them.
    const std::size_t stretches = markings->meshes().size();
    markings->Refresh();
    EXPECT_EQ(markings->meshes().size(), stretches);
    // Counted by name prefix on the object itself, because meshes() alone would not show children
    // left over from the first build.
    std::size_t children = 0;
    for (std::size_t i = 0; i < markings->gameObject().childCount(); ++i)
        children += markings->gameObject().GetChild(i)->name.rfind("Markings ", 0) == 0;
    EXPECT_EQ(children, stretches);
    // No length, or none to speak of: the whole road in one, or stretches of one unit.
    markings->chunkLength = 0.0f;
    markings->Refresh();
    EXPECT_EQ(markings->meshes().size(), 1u);
    // Taken literally, this would ask for a million stretches per unit of road; the bound below
    // holds only if the length is raised to about one unit.
    markings->chunkLength = 1e-6f;
    markings->Refresh();
    EXPECT_LE(markings->meshes().size(), static_cast<std::size_t>(std::ceil(length)));
}
