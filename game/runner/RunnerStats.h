#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/rx/Subject.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/runner/MuscleGroup.h"

namespace engine {
class FieldReader;
class SkinnedMeshRenderer;
}  // namespace engine

// A figure's muscles: one integer value (0 to 100) per muscle entry, the points derived from
// them, and the body shape that follows them through a damped spring on the body mesh's blend
// shapes every physics step, so that the figure swells or shrinks with a short wobble.
class RunnerStats final : public engine::Component {
public:
    // One muscle of the figure; entries, order and starting values are authored.
    struct MuscleData {
        MuscleGroup type = MuscleGroup::None;
        std::string shapeKey;          // blend shape on the body mesh showing this muscle
        std::int32_t value = 0;        // kept within [0, 100] by every change
        float visualValue = 0.0f;      // what the body shows; follows value through the spring
        float lastChangeSpeed = 0.0f;  // the spring's velocity, per physics step
    };

    engine::Subject<std::int32_t> PointChanged;     // Point after every SetMuscle
    engine::Ref<engine::SkinnedMeshRenderer> mesh;  // the body with the blend shapes; authored
    std::vector<MuscleData> muscleDatas;            // authored order

    // Sum of the entries' values.
    std::int32_t RawPoint() const;
    // RawPoint / 20, remainder dropped.
    std::int32_t Point() const;
    // Point / totalPoint (0 with every value at 0, 1 with every value at 100); 0 for a figure
    // without entries.
    float GetProgress() const;
    // The largest reachable Point: 5 per entry, fixed when the component wakes.
    float TotalPoint() const { return totalPoint; }

    // Adds `value` (negative takes away) to the entries of `muscleGroup`, each kept within
    // [0, 100]; All changes every entry. Always announces Point, even when nothing changed.
    void SetMuscle(MuscleGroup muscleGroup, std::int32_t value);
    // The value of the first entry of the group in list order; 0 when there is none.
    std::int32_t GetMusclePoint(MuscleGroup muscleGroup) const;
    // Sets the weight of the blend shape named `key`; does nothing when the mesh has none.
    void SetShapeKey(const std::string& key, std::int32_t value);

    // One spring step of `dt` seconds for every entry (FixedUpdate runs it with the fixed
    // step).
    void StepSpring(float dt);

    void Awake() override;
    void FixedUpdate() override;

private:
    float totalPoint = 0.0f;
};

void ReadFields(RunnerStats::MuscleData& data, engine::FieldReader& reader);
