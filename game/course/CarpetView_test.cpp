/*
 * Checks the carpet's score lookup, its template and its placement past the goal. The lookup and
 * placement tests use bare pieces built in code, so their expected positions follow from the index
 * alone; the template test loads the real prefab and inspects the meshes its pieces carry. Each
 * test declares its World before it creates objects.
 */
#include "game/course/CarpetView.h"

#include <stdexcept>

#include <gtest/gtest.h>

#include "engine/loop/World.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/course/CarpetPiece.h"
#include "game/course/GoalCarpet.h"

using Project::Game::Course::CarpetPiece;
using Project::Game::Course::CarpetView;

namespace {

// A carpet of `count` pieces built in code, piece i at z = i.
CarpetView* CodeCarpet(int count) {
    auto* root = engine::GameObject::Create("CarpetView");
    auto* view = root->AddComponent<CarpetView>();
    for (int i = 0; i < count; ++i) {
        auto* piece = engine::GameObject::Create("Piece", root);
        // Local z equals the index, so a position read back tells which piece was chosen.
        piece->transform().SetLocalPosition({0, 0, static_cast<float>(i)});
        view->pieces.emplace_back(piece);
    }
    return view;
}

}  // namespace

TEST(CarpetView, GetPositionTruncatesThenClamps) {
    engine::World world;
    CarpetView* carpet = CodeCarpet(10);
    // Moving the root off the origin shows that the result is a world position: piece 4 must come
    // out at z = 104, not 4.
    carpet->transform().SetPosition({5, 0, 100});
    const struct {
        float val;
        int index;
    } cases[] = {{0.55f, 4}, {0.999f, 8}, {1.0f, 9},         {7.0f, 9},     {0.0f, 0},
                 {-0.5f, 0}, {-5.0f, 0},  {0.1f, 0},         {1.0f / 9, 1}, {0.5f, 4},
                 {1e30f, 9}, {-1e30f, 0}, {std::nanf(""), 0}};
    for (const auto& c : cases)
        EXPECT_EQ(carpet->GetPosition(c.val), glm::vec3(5, 0, 100 + c.index)) << c.val;
}

TEST(CarpetView, GetPositionFailsWithoutPieces) {
    engine::World world;
    EXPECT_THROW(CodeCarpet(0)->GetPosition(0.5f), std::out_of_range);
    CarpetView* carpet = CodeCarpet(3);
    // The destroyed piece's entry stays in the vector, so the count is still 3 and a full share
    // still picks index 2. A share of 0 picks piece 0 and must not be disturbed by the dead one.
    engine::DestroyImmediate(carpet->pieces[2].get());
    EXPECT_NO_THROW(carpet->GetPosition(0.0f));
    EXPECT_THROW(carpet->GetPosition(1.0f), std::logic_error);
}

TEST(CarpetView, TemplateHasTenNumberedPiecesFromNearToFar) {
    engine::World world;
    CarpetView* carpet = CarpetView::Create(nullptr);
    ASSERT_NE(carpet, nullptr);
    EXPECT_EQ(carpet->gameObject().parent(), nullptr);
    ASSERT_GE(carpet->pieces.size(), 10u);
    // Starts below any expected z, so the first piece passes the strictly increasing check.
    float previousZ = -1e9f;
    std::size_t triangles = 0;
    for (std::size_t i = 0; i < carpet->pieces.size(); ++i) {
        ASSERT_TRUE(carpet->pieces[i]);
        auto* piece = carpet->pieces[i]->GetComponent<CarpetPiece>();
        ASSERT_NE(piece, nullptr) << i;
        EXPECT_EQ(piece->number, static_cast<int>(i) + 1);
        const float z = carpet->pieces[i]->transform().localPosition().z;
        EXPECT_GT(z, previousZ);
        previousZ = z;
        auto* filter = carpet->pieces[i]->GetComponent<engine::MeshFilter>();
        ASSERT_NE(filter, nullptr);
        ASSERT_TRUE(filter->sharedMesh);
        // A piece has four slabs plus at most seven bars per digit, at 10 triangles each. Ten
        // pieces numbered 1 to 10 therefore need at most 9 x 110 + 180 = 1170.
        triangles += filter->sharedMesh->triangleCount();
        auto* renderer = carpet->pieces[i]->GetComponent<engine::MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        EXPECT_TRUE(renderer->sharedMaterial());
    }
    // Light enough to sit in the final camera shot with the runner and the goal.
    EXPECT_LT(triangles, 2000u);
    // The carpet starts at the object's origin: the stage lays it 2 units past the goal.
    EXPECT_GE(carpet->pieces.front()->transform().localPosition().z, 0.0f);
}

TEST(CarpetView, LaidAtTheGoalTwoUnitsAlongItsHeading) {
    engine::World world;
    CarpetView* carpet = CodeCarpet(10);
    // A yaw of -30 degrees faces (-0.5, 0, 0.866), so two units along it add -1 to x and 1.732 to
    // z.
    PlaceCarpetAtGoal(carpet->transform(), {-35.64f, 0, 91.01f}, {0, -30, 0});
    const glm::vec3 p = carpet->transform().position();
    EXPECT_NEAR(p.x, -35.64f - 1.0f, 1e-4f);
    EXPECT_NEAR(p.y, 0.01f, 1e-6f);
    EXPECT_NEAR(p.z, 91.01f + 1.7320508f, 1e-4f);
    // The yaw of -30 is read back as its equivalent 330.
    EXPECT_NEAR(carpet->transform().eulerAngles().y, 330.0f, 1e-3f);
}
