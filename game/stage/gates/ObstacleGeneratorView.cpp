/*
 * Fills a course with gates and obstacles. Generate chooses course points as slots, deals the
 * muscle groups of partList to the shuffled slots first, then rolls for what each remaining slot
 * holds. The seeded generator decides the slot points and those rolls, while the shuffles do not
 * draw from it and random gate assets come from the engine's global source. Everything created
 * becomes a child of this object. The gate catalogue is read on first need and shared by the slots
 * of one Generate call.
 */
#include "game/stage/gates/ObstacleGeneratorView.h"

#include <stdexcept>
#include <string>

#include "core/helper/EnumerableExtensions.h"
#include "core/model-view/CoreExtentions.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"
#include "engine/platform/Random.h"
#include "engine/rx/AddTo.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "game/course/CourseData.h"
#include "game/course/SeededRandom.h"
#include "game/stage/gates/GateData.h"
#include "game/stage/gates/GateDataMaster.h"
#include "game/stage/gates/GateView.h"
#include "game/stage/gates/MovingGateView.h"
#include "game/stage/gates/ObstacleView.h"

namespace Project::Game::Course {

namespace {

const engine::ComponentRegistrar<ObstacleGeneratorView> registrar(
    "ObstacleGeneratorView", [](ObstacleGeneratorView& c, engine::FieldReader& r) {
        r.Read("obstaclePrefs", c.obstaclePrefs);
    });

constexpr float kPairLane = 1.5f;       // each gate of a pair stands this far from the centre
constexpr float kDoubleChance = 0.85f;  // a muscle gate is a pair, otherwise a moving gate

// The gate asset a slot of `group` shows: that group's gain, or any gate for None.
std::shared_ptr<GateData> GateFor(const GateDataMaster::Catalogue& gates, MuscleGroup group) {
    if (group == MuscleGroup::None) return GateDataMaster::RandomGates(gates);
    auto data = GateDataMaster::GetByType(gates, group);
    // Stops generation with the group's name; a null asset passed on to SetData would throw there
    // without telling which group lacks a gain.
    if (!data)
        throw std::runtime_error(std::string("no gate asset with a positive value for ") +
                                 MuscleGroupName(group) + " under " + GateDataMaster::kFolder);
    return data;
}

glm::quat Yaw(float degrees) {
    return engine::QuatFromEuler({0.0f, degrees, 0.0f});
}

// Each gate of a pair is disposed of with the other: at once when the other is disposed (the
// runner passed it), and when the other's object is destroyed by any other means.
void TiePair(GateView& left, GateView& right) {
    // The ties run both ways because either gate can be the one that is passed or destroyed.
    Tavel::Core::CoreExtentions::AddToDisposableEntity(&right, left);
    Tavel::Core::CoreExtentions::AddToDisposableEntity(&left, right);
    Tavel::Core::CoreExtentions::DisposeWithObject(&right, left);
    Tavel::Core::CoreExtentions::DisposeWithObject(&left, right);
}

}  // namespace

// Nine entries, Abs three times and the other groups twice each. A course with fewer than nine
// slots leaves some of them undealt.
ObstacleGeneratorView::ObstacleGeneratorView()
    : partList{MuscleGroup::Abs,   MuscleGroup::Abs, MuscleGroup::Abs,
               MuscleGroup::Arm,   MuscleGroup::Arm, MuscleGroup::Chest,
               MuscleGroup::Chest, MuscleGroup::Leg, MuscleGroup::Leg} {}

ObstacleGeneratorView* ObstacleGeneratorView::Create(engine::GameObject* parent) {
    auto* view = engine::InstantiateTemplate<ObstacleGeneratorView>(kPath, parent);
    return view;
}

std::vector<int> ObstacleGeneratorView::Slots(SeededRandom& r, int count) {
    std::vector<int> slots;
    // The count reaches 0 on the eighth point tried, so the first slot is point 12. Slots stay
    // below count - 10: a course of 22 points has none, and one of 23 has just point 12.
    int countdown = 8;
    for (int i = 5; i < count - 10; ++i) {
        if (--countdown == 0) {
            // The new count is the distance to the next slot: a draw of 7 at point 12 puts the
            // next slot at point 19. It is drawn for the last slot too, so r advances once per
            // slot.
            countdown = r.Int(7, 13);
            slots.push_back(i);
        }
    }
    return slots;
}

void ObstacleGeneratorView::Generate(int seed, std::shared_ptr<const CourseData> courseData) {
    if (!courseData) throw std::invalid_argument("ObstacleGeneratorView::Generate: no course");
    SeededRandom r(seed);
    // Cleared on entry as well as at the end, so that a catalogue left by a call that threw is not
    // reused.
    gates_.reset();
    Tavel::Core::EnumerableExtensions::Shuffle(partList);
    std::vector<int> slots = Slots(r, courseData->count());
    // Groups are dealt in this order. With the slots still ascending, the muscle gates would all
    // stand at the start of the course and the rolled slots after them.
    Tavel::Core::EnumerableExtensions::Shuffle(slots);
    for (int i : slots) {
        if (!partList.empty()) {
            const MuscleGroup group = partList.front();
            // A dealt group leaves the list for good, so another Generate on this view deals only
            // what remains.
            partList.erase(partList.begin());
            // This choice also shifts the later rolls: a pair takes three draws from r, a moving
            // gate two.
            if (engine::Random::value() < kDoubleChance)
                CreateDouble(courseData, r, i, group);
            else
                CreateMoving(courseData, r, i, group);
            continue;
        }
        // With no groups left, half of the range gives an obstacle, 0.5 to 0.7 a pair and 0.7 to
        // 0.8 a moving gate. From 0.8 up the slot stays empty, so 0.65 gives a pair and 0.9
        // nothing.
        const float v = static_cast<float>(r.Real());
        if (v < 0.5f) {
            // The upper bound is exclusive: the index ends at size - 1, and the lane below runs
            // from -3 to 3.
            const int index = r.Int(0, static_cast<int>(obstaclePrefs.size()));
            const int lane = r.Int(-3, 4);
            CreateObstacle(courseData, i, index, lane);
        } else if (v < 0.7f) {
            CreateDouble(courseData, r, i, MuscleGroup::None);
        } else if (v < 0.8f) {
            CreateMoving(courseData, r, i, MuscleGroup::None);
        }
    }
    gates_.reset();
}

const GateDataMaster::Catalogue& ObstacleGeneratorView::Gates() {
    // Tests whether a catalogue was read, not whether it holds assets, so an empty one is not read
    // again.
    if (!gates_) gates_ = GateDataMaster::GetGateDatas();
    return *gates_;
}

void ObstacleGeneratorView::CreateDouble(const std::shared_ptr<const CourseData>& courseData,
                                         SeededRandom& r, int i, MuscleGroup muscleGroup) {
    // The draws from r only advance it, shifting what later slots draw.
    r.Int(0, 2);
    const float at = static_cast<float>(i);
    // Taken at the centre lane, so both gates of the pair face the same way.
    const float o = courseData->GetPointAt(at, 0.0f).orientation();

    GateView* left = GateView::Create(nullptr);
    r.Int(1, 500);
    std::shared_ptr<GateData> d = GateFor(Gates(), muscleGroup);
    left->SetData(d);
    left->gameObject().SetParent(&gameObject(), true);
    left->transform().SetPositionAndRotation(courseData->GetPointAt(at, -kPairLane).position(),
                                             Yaw(o));

    r.Int(1, 500);
    GateView* right = GateView::Create(nullptr);
    TiePair(*left, *right);
    // Excluding `d` makes the two sides differ when the catalogue has another asset. The right
    // gate may be of any group and sign, even when the left one is a dealt gain.
    right->SetData(GateDataMaster::RandomGatesExcept(Gates(), d));
    right->gameObject().SetParent(&gameObject(), true);
    right->transform().SetPositionAndRotation(courseData->GetPointAt(at, kPairLane).position(),
                                              Yaw(o));
}

void ObstacleGeneratorView::CreateMoving(const std::shared_ptr<const CourseData>& courseData,
                                         SeededRandom& r, int i, MuscleGroup muscleGroup) {
    r.Int(0, 2);
    r.Int(1, 500);
    const float o = courseData->GetPointAt(static_cast<float>(i), 0.0f).orientation();
    MovingGateView* gate = MovingGateView::CreateMoving(nullptr);
    gate->SetPosition(i, courseData);
    gate->SetData(GateFor(Gates(), muscleGroup));
    gate->gameObject().SetParent(&gameObject(), true);
    // Only the heading is left to set: SetPosition has placed the gate, and its sway changes the
    // position each frame but not the rotation.
    gate->transform().SetRotation(Yaw(o));
}

void ObstacleGeneratorView::CreateObstacle(const std::shared_ptr<const CourseData>& courseData,
                                           int i, int obstacleIndex, int obstacleLane) {
    // Unlike a gate, an obstacle takes its heading from the point in its own lane, not from the
    // centre.
    const auto p = courseData->GetPointAt(static_cast<float>(i), static_cast<float>(obstacleLane));
    // at() throws std::out_of_range for an index outside the list; with an empty list that is any
    // index.
    const std::shared_ptr<ObstacleView>& prefab =
        obstaclePrefs.at(static_cast<std::size_t>(obstacleIndex));
    if (!prefab) throw std::logic_error(gameObject().Path() + ": obstaclePrefs entry is empty");
    ObstacleView* obstacle = engine::Instantiate(*prefab, nullptr);
    obstacle->gameObject().SetParent(&gameObject(), true);
    obstacle->transform().SetPositionAndRotation(p.position(), Yaw(p.orientation()));
}

}  // namespace Project::Game::Course
