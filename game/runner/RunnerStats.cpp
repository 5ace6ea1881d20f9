/*
 * Keeps the muscle values as integers and lets the visible body lag behind them. SetMuscle stores
 * the clamped values and announces the points at once; the fixed step then moves each visualValue
 * towards its value and writes it to the mesh, so the points never wait for the animation. Awake
 * derives the total that GetProgress divides by, so the entries must be in place before it runs.
 */
#include "game/runner/RunnerStats.h"

#include <algorithm>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldReader.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/time/Time.h"

namespace {
// Applied once per step whatever dt is, so a different fixed step length changes how quickly the
// wobble dies down.
constexpr float kSpringKeep = 0.985f;  // share of the spring's velocity kept per step
constexpr float kStiffness = 17.0f;    // per second
constexpr std::int32_t kPointDivisor = 20;

const engine::ComponentRegistrar<RunnerStats> reg("RunnerStats", [](RunnerStats& c,
                                                                    engine::FieldReader& r) {
    r.Read("mesh", c.mesh).Read("muscleDatas", c.muscleDatas);
});
}  // namespace

void ReadFields(RunnerStats::MuscleData& data, engine::FieldReader& reader) {
    reader.Read("type", data.type)
        .Read("shapeKey", data.shapeKey)
        .Read("value", data.value)
        .Read("visualValue", data.visualValue)
        .Read("lastChangeSpeed", data.lastChangeSpeed);
}

void RunnerStats::Awake() {
    totalPoint = 0.0f;
    for (std::size_t i = 0; i < muscleDatas.size(); ++i) totalPoint += 100.0f;
    totalPoint /= static_cast<float>(kPointDivisor);
}

std::int32_t RunnerStats::RawPoint() const {
    std::int32_t sum = 0;
    for (const MuscleData& m : muscleDatas) sum += m.value;
    return sum;
}

std::int32_t RunnerStats::Point() const {
    return RawPoint() / kPointDivisor;
}

float RunnerStats::GetProgress() const {
    // Also covers a component that has not woken yet, whose totalPoint is still 0.
    if (totalPoint <= 0.0f) return 0.0f;
    return static_cast<float>(Point()) / totalPoint;
}

void RunnerStats::SetMuscle(MuscleGroup muscleGroup, std::int32_t value) {
    const auto change = [value](MuscleData& m) {
        // Widened so that an extreme amount cannot overflow before the clamp.
        const std::int64_t next = static_cast<std::int64_t>(m.value) + value;
        m.value = static_cast<std::int32_t>(std::clamp<std::int64_t>(next, 0, 100));
    };
    if (muscleGroup == MuscleGroup::All)
        for (MuscleData& m : muscleDatas) change(m);
    for (MuscleData& m : muscleDatas)
        if (m.type == muscleGroup) change(m);
    // Sent once, after the last entry has changed, so a listener that reads the stats back sees
    // the finished state.
    PointChanged.OnNext(Point());
}

std::int32_t RunnerStats::GetMusclePoint(MuscleGroup muscleGroup) const {
    for (const MuscleData& m : muscleDatas)
        if (m.type == muscleGroup) return m.value;
    return 0;
}

void RunnerStats::SetShapeKey(const std::string& key, std::int32_t value) {
    if (!mesh || !mesh->sharedMesh) return;
    const int index = mesh->sharedMesh->GetBlendShapeIndex(key);
    if (index >= 0) mesh->SetBlendShapeWeight(index, static_cast<float>(value));
}

void RunnerStats::StepSpring(float dt) {
    for (MuscleData& m : muscleDatas) {
        // With value 10, visualValue 0 and dt 0.02 the speed becomes 0.02 × 10 × 17 = 3.4 and the
        // shape weight 3, the fraction cut off. Nothing clamps visualValue, so it can pass its
        // target.
        m.lastChangeSpeed = m.lastChangeSpeed * kSpringKeep +
                            dt * (static_cast<float>(m.value) - m.visualValue) * kStiffness;
        m.visualValue += m.lastChangeSpeed;
        SetShapeKey(m.shapeKey, static_cast<std::int32_t>(m.visualValue));
    }
}

void RunnerStats::FixedUpdate() {
    StepSpring(engine::Time::fixedDeltaTime());
}
