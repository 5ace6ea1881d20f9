#include "tools/models/Figure.h"

#include <cmath>

#include <gtest/gtest.h>

#include "tools/models/Joints.h"
#include "tools/models/Silhouette.h"

namespace flexrun::tools {
namespace {

class FigureTest : public ::testing::TestWithParam<Physique> {
protected:
    Figure figure = Figure::Build(GetParam());
};

// The shapes must read from the chase camera: limbs at 100 at least 1.6 times as wide as at
// 0, a wider chest and a narrower waist.
TEST_P(FigureTest, MuscleShapesChangeTheOutlineClearly) {
    const BodyWidths thin = MeasureBody(figure, 0), full = MeasureBody(figure, 1);
    EXPECT_GE(full.upperArm / thin.upperArm, 1.6f) << thin.upperArm << " -> " << full.upperArm;
    EXPECT_GE(full.thigh / thin.thigh, 1.6f) << thin.thigh << " -> " << full.thigh;
    EXPECT_GE(full.chest / thin.chest, 1.15f) << thin.chest << " -> " << full.chest;
    EXPECT_LE(full.waist / thin.waist, 0.85f) << thin.waist << " -> " << full.waist;
}

// Seen from behind and from the side, level or from above, the clothed hips show no hole
// through the body, whether the legs are thin or full.
TEST_P(FigureTest, HipsAreClosedFromEveryChaseAngle) {
    const auto body = [](int j) {
        return j != UpperArmL && j != LowerArmL && j != HandL && j != UpperArmR &&
               j != LowerArmR && j != HandR;
    };
    for (float weight : {0.0f, 1.0f})
        for (float side : {0.0f, 1.0f, -1.0f})
            for (float elevation : {0.0f, 20.0f, 40.0f}) {
                const float e = elevation * 3.14159265f / 180;
                Silhouette::Options o;
                o.weight = weight;
                o.frontFacesOnly = true;
                o.keep = body;
                o.toViewer = glm::vec3(side * std::cos(e), std::sin(e),
                                       side == 0 ? -std::cos(e) : 0.0f);
                const Silhouette s = Silhouette::Render(figure, o);
                for (float y = 0.84f; y <= 0.95f; y += 0.01f)
                    EXPECT_EQ(s.HolesInRow(s.RowAt({0, y, 0})), 0)
                        << "weight " << weight << ", side " << side << ", elevation "
                        << elevation << ", height " << y;
            }
}

TEST_P(FigureTest, StaysWithinTheTriangleBudgetWithSoundSkinning) {
    EXPECT_LE(figure.triangleCount(), 3150u);
    for (const FigurePart& part : figure.parts)
        for (const FigureVertex& v : part.vertices) {
            EXPECT_NEAR(v.weights.x + v.weights.y + v.weights.z + v.weights.w, 1.0f, 1e-5f);
            for (int k = 0; k < 4; ++k) ASSERT_LT(v.joints[k], figure.joints.size());
        }
}

INSTANTIATE_TEST_SUITE_P(Physiques, FigureTest,
                         ::testing::Values(Physique::Male, Physique::Female),
                         [](const auto& info) {
                             return info.param == Physique::Male ? "Male" : "Female";
                         });

// Both builds share the skeleton's joint names and order, so one controller drives either.
TEST(FigureBuilds, ShareTheSkeleton) {
    const Figure male = Figure::Build(Physique::Male), female = Figure::Build(Physique::Female);
    ASSERT_EQ(male.joints.size(), female.joints.size());
    for (std::size_t j = 0; j < male.joints.size(); ++j) {
        EXPECT_EQ(male.joints[j].name, female.joints[j].name);
        EXPECT_EQ(male.joints[j].parent, female.joints[j].parent);
    }
}

}  // namespace
}  // namespace flexrun::tools
