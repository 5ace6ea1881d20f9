/*
 * Checks the course generator by laying out whole courses and reading the result back from the
 * generator's children. The usual path is a World, a fixed state for the engine's random source, a
 * fresh generator, one Generate, and then Features, which sorts the children by course point.
 * Points are compared with literal lists or with SlotsOf, while the content of a slot is held only
 * to rules that must be true in every play. A play that counts muscle gates needs its own
 * generator, because Generate uses up partList.
 */
#include "game/stage/gates/ObstacleGeneratorView.h"

#include <cmath>
#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <gtest/gtest.h>

#include "engine/loop/World.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "game/stage/effects/EffectManager.h"
#include "game/course/SeededRandom.h"
#include "game/stage/gates/GateData.h"
#include "game/stage/gates/GateDataMaster.h"
#include "game/stage/gates/GateTestRunner.h"
#include "game/stage/gates/GateView.h"
#include "game/stage/gates/MovingGateView.h"
#include "game/stage/gates/ObstacleView.h"

using Project::Game::Course::GateDataMaster;
using Project::Game::Course::GateView;
using Project::Game::Course::MovingGateView;
using Project::Game::Course::ObstacleGeneratorView;
using Project::Game::Course::ObstacleView;

namespace {

std::vector<int> SlotsOf(int seed, int count) {
    SeededRandom r(seed);
    return ObstacleGeneratorView::Slots(r, count);
}

// What Generate laid on a straight course (point i at z = 2 (i + 1), lane = x).
struct Feature {
    std::vector<GateView*> still;  // by lane, left first
    MovingGateView* moving = nullptr;
    ObstacleView* obstacle = nullptr;
    float obstacleLane = 0;
};

// Finds each child's course point by inverting z = 2 (i + 1), which works on a straight course
// only. The pointers stay usable only while the children exist.
std::map<int, Feature> Features(ObstacleGeneratorView& generator) {
    std::map<int, Feature> out;
    engine::GameObject& root = generator.gameObject();
    for (std::size_t c = 0; c < root.childCount(); ++c) {
        engine::GameObject* child = root.GetChild(c);
        const glm::vec3 p = child->transform().position();
        // A child at z = 26 gives 26 / 2 - 1 = point 12. Rounding keeps a small float error from
        // dropping it to the point before.
        const int point = static_cast<int>(std::lround(p.z / 2.0f)) - 1;
        // Both gates of a pair share a point and so meet in one entry. The entry is made before
        // the component checks, so a child with none of the three components still shows up in
        // Points.
        Feature& f = out[point];
        if (auto* m = child->GetComponent<MovingGateView>())
            f.moving = m;
        else if (auto* g = child->GetComponent<GateView>())
            f.still.insert(p.x < 0 ? f.still.begin() : f.still.end(), g);
        else if (auto* o = child->GetComponent<ObstacleView>())
            f.obstacle = o, f.obstacleLane = p.x;
    }
    return out;
}

std::set<int> Points(const std::map<int, Feature>& features) {
    std::set<int> points;
    for (const auto& [point, f] : features) points.insert(point);
    return points;
}

}  // namespace

// Point 12 needs a course of 23 points: with 22, the last ten are 12 to 21 and rule it out. With
// seed 1 and 50 points the gaps are 8, 7 and 9, and after 36 the next slot would be 43 at the
// earliest, beyond the last allowed point, 39.
TEST(ObstacleGeneratorView, SlotsComeFromTheStageSeedAlone) {
    const struct {
        int seed, count;
        std::vector<int> slots;
    } cases[] = {
        {1, 22, {}},
        {1, 23, {12}},
        {1, 50, {12, 20, 27, 36}},
        {2, 50, {12, 23, 32, 39}},
        {10, 90, {12, 24, 35, 46, 57, 68, 76}},
        {18, 130, {12, 19, 26, 35, 44, 52, 60, 72, 81, 89, 101, 111}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SlotsOf(c.seed, c.count), c.slots) << "seed " << c.seed << ", " << c.count;
        EXPECT_EQ(SlotsOf(c.seed, c.count), SlotsOf(c.seed, c.count));
    }
}

// Seed 1 with 50 points has four slots, all among the first nine dealt, so each must hold a muscle
// gate and five of the nine groups stay in partList.
TEST(ObstacleGeneratorView, ShortStageGetsMuscleGatesOnEverySlotWithGainsOnTheLeft) {
    std::set<MuscleGroup> groupsAtFirstSlot;
    for (std::uint32_t play = 1; play <= 12; ++play) {
        engine::World world;
        engine::Random::InitState(play);  // what fills the slots differs from play to play
        auto* generator = ObstacleGeneratorView::Create(nullptr);
        generator->Generate(1, gate_test::StraightCourse(50));
        EXPECT_EQ(generator->partList.size(), 5u);
        const auto features = Features(*generator);
        EXPECT_EQ(Points(features), (std::set<int>{12, 20, 27, 36})) << "play " << play;
        for (const auto& [point, f] : features) {
            EXPECT_EQ(f.obstacle, nullptr);
            // Whether a slot gets a pair or a moving gate changes from play to play, so both
            // shapes are accepted.
            if (f.moving) {
                EXPECT_TRUE(f.still.empty());
                EXPECT_GT(f.moving->value, 0);
                continue;
            }
            ASSERT_EQ(f.still.size(), 2u) << point;
            EXPECT_FLOAT_EQ(f.still[0]->transform().position().x, -1.5f);
            EXPECT_FLOAT_EQ(f.still[1]->transform().position().x, 1.5f);
            const auto& left = f.still[0]->data;
            EXPECT_EQ(left, GateDataMaster::GetByType(left->muscleGroup));
            EXPECT_NE(f.still[1]->data, left);
            if (point == 12) groupsAtFirstSlot.insert(left->muscleGroup);
        }
    }
    // A single group here would mean that the dealing order is the same in every play. Only plays
    // with a pair at point 12 contribute.
    EXPECT_GT(groupsAtFirstSlot.size(), 1u);
}

// Seed 18 with 130 points has twelve slots: nine use up partList, and the last three may get an
// obstacle, more gates or nothing.
TEST(ObstacleGeneratorView, LongStageDealsNineMuscleGatesThenDrawsTheRestFromTheSeed) {
    engine::World world;
    engine::Random::InitState(5);
    auto* generator = ObstacleGeneratorView::Create(nullptr);
    generator->Generate(18, gate_test::StraightCourse(130));
    EXPECT_TRUE(generator->partList.empty());
    const auto features = Features(*generator);
    const auto slots = SlotsOf(18, 130);
    // A subset check and not equality, because a slot after the ninth may stay empty.
    for (int point : Points(features))
        EXPECT_NE(std::find(slots.begin(), slots.end(), point), slots.end()) << point;
    int gates = 0;
    for (const auto& [point, f] : features) {
        if (f.obstacle) {
            EXPECT_EQ(f.obstacleLane, std::round(f.obstacleLane));
            EXPECT_GE(f.obstacleLane, -3.0f);
            EXPECT_LE(f.obstacleLane, 3.0f);
        } else {
            ++gates;
            for (GateView* g : f.still)
                EXPECT_FLOAT_EQ(std::abs(g->transform().position().x), 1.5f);
        }
    }
    // Counts points, not single gates, so a pair adds one.
    EXPECT_GE(gates, 9);
}

// A course that bends right then left (orientation 60 sin(i / 15) degrees), so that a lane
// is an offset along each point's own right-hand side, never along x.
std::shared_ptr<const CourseData> CurvedCourse(int count) {
    std::vector<CoursePoint> points;
    glm::vec3 at(0.0f);
    for (int i = 0; i < count; ++i) {
        // The turn is 0 at point 0, peaks at 60 degrees near point 24 and goes negative after
        // point 47 (15 pi), so 130 points cover both signs.
        const float o = 60.0f * std::sin(static_cast<float>(i) / 15.0f);
        const float rad = glm::radians(o);
        at += 2.0f * glm::vec3(std::sin(rad), 0.0f, std::cos(rad));
        points.emplace_back(at, o);
    }
    return std::make_shared<const CourseData>(std::move(points));
}

// The shorter way round between two yaws in degrees: 359 and 1 are 358 apart, which gives min(358,
// 2) = 2. Equal directions written as -10 and 350 give 0.
float YawDifference(float a, float b) {
    const float d = std::fmod(std::abs(a - b), 360.0f);
    return std::min(d, 360.0f - d);
}

// On a curved course every feature stands where the course's own sampling puts its lane at its
// slot, turned to the slot's orientation: pairs at lanes -1.5 and +1.5, obstacles at a whole
// lane.
TEST(ObstacleGeneratorView, OnACurvedCourseFeaturesFollowTheRoadsTurn) {
    for (std::uint32_t play = 1; play <= 4; ++play) {
        SCOPED_TRACE(play);
        engine::World world;
        engine::Random::InitState(play);
        const auto course = CurvedCourse(130);
        auto* generator = ObstacleGeneratorView::Create(nullptr);
        generator->Generate(18, course);
        const std::vector<int> slots = SlotsOf(18, 130);
        int pairs = 0;
        engine::GameObject& root = generator->gameObject();
        for (std::size_t c = 0; c < root.childCount(); ++c) {
            engine::GameObject* child = root.GetChild(c);
            if (child->GetComponent<MovingGateView>()) continue;  // it places itself each frame
            const glm::vec3 p = child->transform().position();
            // Takes the slot with the nearest centre point. This is unambiguous, since a feature
            // is at most 3 units off its centre while slots are at least 7 points, about 14 units,
            // apart.
            int slot = slots.front();
            for (int s : slots)
                if (glm::distance(course->GetPointAt(s, 0).position(), p) <
                    glm::distance(course->GetPointAt(slot, 0).position(), p))
                    slot = s;
            const CoursePoint centre = course->GetPointAt(static_cast<float>(slot), 0.0f);
            EXPECT_LT(YawDifference(child->transform().eulerAngles().y, centre.orientation()),
                      0.01f)
                << child->name << " at " << slot;
            std::vector<float> lanes{-1.5f, 1.5f};
            if (child->GetComponent<ObstacleView>()) {
                lanes = {-3, -2, -1, 0, 1, 2, 3};
            } else {
                ++pairs;
            }
            // The child does not tell its lane, so the closest allowed lane is taken and has to
            // match within 1e-3.
            float nearest = 1e9f;
            for (float lane : lanes)
                nearest = std::min(
                    nearest,
                    glm::distance(course->GetPointAt(static_cast<float>(slot), lane).position(), p));
            EXPECT_LT(nearest, 1e-3f) << child->name << " at " << slot;
        }
        EXPECT_GT(pairs, 0);
    }
}

TEST(ObstacleGeneratorView, PassingOneGateOfAPairRemovesBothWithTwoPuffs) {
    engine::World world;
    engine::Random::InitState(11);
    EffectManager::Create(nullptr);
    auto course = gate_test::StraightCourse(50);
    auto* generator = ObstacleGeneratorView::Create(nullptr);
    generator->Generate(1, course);
    auto features = Features(*generator);
    auto pair = std::find_if(features.begin(), features.end(),
                             [](const auto& f) { return f.second.still.size() == 2; });
    ASSERT_NE(pair, features.end());
    const int point = pair->first;
    engine::Ref<GateView> left(pair->second.still[0]), right(pair->second.still[1]);
    // Taken before the run, because the gate is gone by the time its value is checked.
    const auto data = left->data;

    auto* runner = gate_test::CodeRunner();
    runner->SetCourseData(course, -1.5f);
    // Starts three points short of the pair, in the left gate's lane. Slots are at least 7 points
    // apart, so no other feature lies between here and the stop at point + 2.
    runner->SetProgress(static_cast<float>(point - 3));
    runner->StartRun();
    engine::LogCapture log;
    // The limit of 100 steps, 2 s of game time, turns a stalled runner into a failed check instead
    // of an endless loop.
    for (int frame = 0; frame < 100 && runner->Progress() < point + 2; ++frame) world.Step(0.02f);
    world.Step(0.02f);

    EXPECT_FALSE(left);
    EXPECT_FALSE(right);
    int gateLines = 0;
    // rfind from position 0 matches only at the start of the message, and the comparison adds 0 or
    // 1.
    for (const auto& line : log.Lines()) gateLines += line.message.rfind("GATE ", 0) == 0;
    EXPECT_EQ(gateLines, 1);
    EXPECT_EQ(runner->Stats().GetMusclePoint(data->muscleGroup), 50 + data->value);
    int puffs = 0;
    for (auto* ps : world.scene().FindObjectsOfType<engine::ParticleSystem>())
        puffs += ps->gameObject().name == "PuffCloud";
    EXPECT_EQ(puffs, 2);
}

TEST(ObstacleGeneratorView, ObstacleSlotWithoutTemplatesFails) {
    engine::World world;
    auto* generator = ObstacleGeneratorView::Create(nullptr);
    generator->obstaclePrefs.clear();
    generator->partList.clear();  // every slot draws from the seed
    bool threw = false;
    // An obstacle slot comes up by chance, so up to 19 seeds are tried. Each try has at least nine
    // slots, as even the widest steps of 12 reach point 108.
    for (int seed = 1; seed < 20 && !threw; ++seed) {
        try {
            generator->Generate(seed, gate_test::StraightCourse(130));
        } catch (const std::out_of_range&) {
            threw = true;
        }
    }
    EXPECT_TRUE(threw);
}

TEST(ObstacleGeneratorView, DisposingTheGeneratorTakesEveryFeatureWithAPuffPerGate) {
    engine::World world;
    engine::Random::InitState(2);
    EffectManager::Create(nullptr);
    auto* generator = ObstacleGeneratorView::Create(nullptr);
    generator->Generate(18, gate_test::StraightCourse(130));
    // Single gates are counted while they still exist: two for a pair, one for a moving gate.
    // Obstacles are left out because the puffs must match the gates alone.
    int gates = 0;
    for (const auto& [point, f] : Features(*generator))
        gates += static_cast<int>(f.still.size()) + (f.moving ? 1 : 0);
    ASSERT_GE(gates, 9);
    generator->Dispose();
    world.Step(0.02f);
    EXPECT_TRUE(world.scene().FindObjectsOfType<GateView>().empty());
    EXPECT_TRUE(world.scene().FindObjectsOfType<ObstacleView>().empty());
    int puffs = 0;
    for (auto* ps : world.scene().FindObjectsOfType<engine::ParticleSystem>())
        puffs += ps->gameObject().name == "PuffCloud";
    EXPECT_EQ(puffs, gates);
}
