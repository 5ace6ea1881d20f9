#include "game/course/CourseScenery.h"

#include <set>
#include <string>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/loop/World.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/spline/Spline.h"
#include "game/course/CourseLength.h"
#include "game/course/CourseView.h"

namespace {

struct Built {
    engine::World world;
    CourseView* view = nullptr;
    CourseScenery* scenery = nullptr;
    explicit Built(int stage) {
        view = CourseView::Create(engine::GameObject::Create("StageView"));
        view->CreateCourse(stage, StageCourseLength(stage));
        scenery = view->GetComponentInChildren<CourseScenery>();
    }
};

// On straight and winding courses alike, every prop stands beside the road, clear of the road,
// its shoulder and rail, wherever the road runs (a bend's other leg included), and the scenery
// is a mix of kinds with fans at the start and the finish.
TEST(CourseScenery, PropsFollowTheCourseAndNeverStandOnTheRoad) {
    for (int stage : {1, 5, 12, 18, 20, 37}) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        Built b(stage);
        ASSERT_NE(b.scenery, nullptr);
        const engine::Spline& spline = *b.view->spline;
        const auto& props = b.scenery->props();
        ASSERT_GT(props.size(), spline.length() / 10.0f) << "scenery all along the road";
        std::set<CourseScenery::PropKind> kinds;
        for (const CourseScenery::Prop& p : props) {
            kinds.insert(p.kind);
            for (float along : {0.0f, 1.0f, -1.0f}) {
                const glm::vec3 point = p.position + p.right * (p.halfLength * along);
                float nearest = 1e9f;
                for (float d = 0.0f; d <= spline.length(); d += 0.25f) {
                    const glm::vec3 c = spline.SampleAtDistance(d).position;
                    nearest = std::min(nearest, glm::length(glm::vec2(point.x - c.x, point.z - c.z)));
                }
                ASSERT_GE(nearest, b.scenery->clearance() + p.radius)
                    << "a prop at (" << point.x << ", " << point.z << ") stands on the road";
                // Beside it, not far off in the fog.
                if (along == 0.0f) {
                    EXPECT_LT(nearest, 45.0f);
                }
            }
        }
        EXPECT_GE(kinds.size(), 4u);
        EXPECT_TRUE(kinds.count(CourseScenery::PropKind::Crowd));
        // A barrier at lane 3 or -3 reaches a lane further out: it stands on the shoulder,
        // inside the rail.
        EXPECT_GE(b.scenery->roadHalfWidth + b.scenery->shoulderWidth, 4.2f);
    }
}

// The scenery is cut into chunks the renderer can cull, each light enough that the few the
// camera sees stay within the frame's triangle budget, and a new course replaces the old one.
TEST(CourseScenery, ChunksAreLightAndARebuildReplacesThem) {
    Built b(18);
    ASSERT_NE(b.scenery, nullptr);
    const engine::GameObject& root = b.scenery->gameObject();
    const std::size_t children = root.childCount();
    EXPECT_EQ(children, b.scenery->chunkCount() + 1) << "the chunks and the ground";
    EXPECT_GE(b.scenery->chunkCount(), b.view->spline->length() / b.scenery->chunkLength);
    for (std::size_t i = 0; i < children; ++i) {
        const engine::GameObject* chunk = root.GetChild(i);
        auto* filter = chunk->GetComponent<engine::MeshFilter>();
        ASSERT_NE(filter, nullptr);
        ASSERT_TRUE(filter->sharedMesh);
        EXPECT_GT(filter->sharedMesh->triangleCount(), 0u) << chunk->name;
        EXPECT_LT(filter->sharedMesh->triangleCount(), 2400u) << chunk->name;
        EXPECT_TRUE(chunk->GetComponent<engine::MeshRenderer>()->sharedMaterial());
    }
    const std::size_t propsBefore = b.scenery->props().size();
    b.view->DrawSpline(*b.view->courseData);
    EXPECT_EQ(root.childCount(), children);
    EXPECT_EQ(b.scenery->props().size(), propsBefore) << "the same course, the same scenery";
}

}  // namespace
