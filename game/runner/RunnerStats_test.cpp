/*
 * Exercises the points arithmetic, the clamping and announcing of changes, and the spring that
 * drives the blend shapes. A figure with a three-vertex mesh is built in code, and its
 * subscription records each announced Point in notices, so a test can check both how often and
 * with what number listeners were told. The spring tests either call StepSpring directly, for
 * exact numbers, or run the World to show that the fixed step reaches it.
 */
#include "game/runner/RunnerStats.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/loop/World.h"
#include "engine/render/Mesh.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/GameObject.h"

namespace {

using Muscle = RunnerStats::MuscleData;

// A figure built in code: its entries are set before it wakes, as a template's are.
struct Figure {
    engine::World world;
    RunnerStats* stats = nullptr;
    engine::SkinnedMeshRenderer* skin = nullptr;
    std::vector<std::int32_t> notices;
    engine::Subscription pointSubscription;

    explicit Figure(std::vector<Muscle> muscles) {
        auto* object = engine::GameObject::Create("Figure");
        // Kept inactive while it is assembled: Awake computes totalPoint from muscleDatas, so
        // waking before the entries are set would leave it at 0 and every progress at 0.
        object->SetActive(false);
        auto mesh = std::make_shared<engine::Mesh>("Body");
        mesh->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
        // Only these two shapes exist, each with one offset for each of the three vertices.
        // Entries keyed "Abs" or "Leg" therefore find no shape, which SetShapeKey must tolerate.
        for (const char* name : {"Arm", "Chest"})
            mesh->AddBlendShape({name, std::vector<glm::vec3>(3, glm::vec3(0.01f)), {}});
        skin = object->AddComponent<engine::SkinnedMeshRenderer>();
        skin->sharedMesh = mesh;
        stats = object->AddComponent<RunnerStats>();
        stats->mesh = skin;
        stats->muscleDatas = std::move(muscles);
        object->SetActive(true);
        // The handler captures this, so a Figure must stay where it was built. Nothing is recorded
        // before this point, so notices holds only what a test causes.
        pointSubscription = stats->PointChanged.Subscribe([this](const std::int32_t& p) { notices.push_back(p); });
    }
};

std::vector<Muscle> Four(std::int32_t arm, std::int32_t chest, std::int32_t abs, std::int32_t leg) {
    return {{MuscleGroup::Arm, "Arm", arm},
            {MuscleGroup::Chest, "Chest", chest},
            {MuscleGroup::Abs, "Abs", abs},
            {MuscleGroup::Leg, "Leg", leg}};
}

}  // namespace

TEST(RunnerStats, PointsAndProgress) {
    // The 39 and 40 rows straddle a point: 39 / 20 drops to 1 and gives 1 / 20 = 0.05, while 40 /
    // 20 = 2 gives 0.1. Progress thus moves in whole points, not with each unit of muscle.
    const struct {
        std::int32_t a, c, ab, l;
        std::int32_t raw, point;
        float progress;
    } cases[] = {
        {30, 30, 30, 30, 120, 6, 0.3f},      {0, 0, 0, 0, 0, 0, 0.0f},
        {100, 100, 100, 100, 400, 20, 1.0f}, {39, 0, 0, 0, 39, 1, 0.05f},
        {40, 0, 0, 0, 40, 2, 0.1f},
    };
    for (const auto& c : cases) {
        Figure f(Four(c.a, c.c, c.ab, c.l));
        EXPECT_EQ(f.stats->TotalPoint(), 20.0f);
        EXPECT_EQ(f.stats->RawPoint(), c.raw);
        EXPECT_EQ(f.stats->Point(), c.point);
        EXPECT_FLOAT_EQ(f.stats->GetProgress(), c.progress);
    }
}

TEST(RunnerStats, SetMuscleClampsAndAlwaysNotifiesOnce) {
    Figure f(Four(95, 4, 50, 0));
    f.stats->SetMuscle(MuscleGroup::Arm, 10);
    EXPECT_EQ(f.stats->GetMusclePoint(MuscleGroup::Arm), 100);
    EXPECT_EQ(f.notices, (std::vector<std::int32_t>{7}));  // 100 + 4 + 50 = 154 → 7

    // Chest goes from 4 to 0, not −6, and Leg stays at 0. One call changes several entries but
    // adds a single notice, hence two in total.
    f.stats->SetMuscle(MuscleGroup::All, -10);
    EXPECT_EQ(f.stats->GetMusclePoint(MuscleGroup::Arm), 90);
    EXPECT_EQ(f.stats->GetMusclePoint(MuscleGroup::Chest), 0);
    EXPECT_EQ(f.stats->GetMusclePoint(MuscleGroup::Abs), 40);
    EXPECT_EQ(f.stats->GetMusclePoint(MuscleGroup::Leg), 0);
    EXPECT_EQ(f.notices.size(), 2u);

    // A group the figure lacks changes nothing and still announces the unchanged points.
    Figure noLeg({{MuscleGroup::Arm, "Arm", 40}});
    noLeg.stats->SetMuscle(MuscleGroup::Leg, 10);
    EXPECT_EQ(noLeg.notices, (std::vector<std::int32_t>{2}));
    EXPECT_EQ(noLeg.stats->GetMusclePoint(MuscleGroup::Arm), 40);
}

TEST(RunnerStats, AllAlsoChangesEntriesMarkedAll) {
    // An entry of type All is changed by the pass over every entry and again as its own group.
    Figure f({{MuscleGroup::All, "Arm", 50}, {MuscleGroup::Arm, "Chest", 50}});
    f.stats->SetMuscle(MuscleGroup::All, 10);
    // 50 + 10 + 10: both passes reach this entry, while the Arm entry below gets only the first.
    EXPECT_EQ(f.stats->muscleDatas[0].value, 70);
    EXPECT_EQ(f.stats->muscleDatas[1].value, 60);
}

TEST(RunnerStats, GetMusclePointReadsTheFirstEntryOfTheGroup) {
    // With two entries of one group the answer is the first one's value, neither the sum nor the
    // larger.
    Figure f({{MuscleGroup::Leg, "Leg", 20}, {MuscleGroup::Leg, "Leg", 70}});
    EXPECT_EQ(f.stats->GetMusclePoint(MuscleGroup::Leg), 20);
    EXPECT_EQ(f.stats->GetMusclePoint(MuscleGroup::Arm), 0);
}

TEST(RunnerStats, SpringOvershootsThenSettles) {
    Figure f({{MuscleGroup::Arm, "Arm", 10}});
    // The reference stays valid because nothing resizes muscleDatas during the test.
    const Muscle& m = f.stats->muscleDatas[0];
    const int arm = f.skin->sharedMesh->GetBlendShapeIndex("Arm");

    f.stats->StepSpring(0.02f);
    EXPECT_NEAR(m.lastChangeSpeed, 3.4f, 1e-5f);
    EXPECT_NEAR(m.visualValue, 3.4f, 1e-5f);
    EXPECT_EQ(f.skin->GetBlendShapeWeight(arm), 3.0f);

    f.stats->StepSpring(0.02f);
    // 3.4 × 0.985 = 3.349 is kept, and 0.02 × (10 − 3.4) × 17 = 2.244 is added, making 5.593. The
    // weight is 8 because 8.993 is truncated, not rounded.
    EXPECT_NEAR(m.lastChangeSpeed, 5.593f, 1e-3f);
    EXPECT_NEAR(m.visualValue, 8.993f, 1e-3f);
    EXPECT_EQ(f.skin->GetBlendShapeWeight(arm), 8.0f);

    f.stats->StepSpring(0.02f);
    // Already past the target of 10: the speed carried over outweighs the small remaining pull.
    EXPECT_NEAR(m.visualValue, 14.84f, 1e-2f);
    EXPECT_EQ(f.skin->GetBlendShapeWeight(arm), 14.0f);

    // 40 seconds of steps, long enough for the wobble to fade to within 0.01 of the value.
    for (int i = 0; i < 2000; ++i) f.stats->StepSpring(0.02f);
    EXPECT_NEAR(m.visualValue, 10.0f, 1e-2f);
}

TEST(RunnerStats, FixedStepDrivesTheSpringAndUnknownShapesAreIgnored) {
    Figure f({{MuscleGroup::Chest, "Chest", 100}, {MuscleGroup::Leg, "NoSuchShape", 100}});
    f.world.Run(50, 0.02f);  // one fixed step per frame
    const int chest = f.skin->sharedMesh->GetBlendShapeIndex("Chest");
    EXPECT_GT(f.skin->GetBlendShapeWeight(chest), 50.0f);
    EXPECT_GT(f.stats->muscleDatas[1].visualValue, 50.0f);  // it still follows its value
}

TEST(RunnerStats, FigureWithoutEntriesHasNoProgress) {
    Figure f({});
    // With a total of 0, GetProgress must return early instead of dividing 0 by 0.
    EXPECT_EQ(f.stats->TotalPoint(), 0.0f);
    EXPECT_EQ(f.stats->GetProgress(), 0.0f);
}
