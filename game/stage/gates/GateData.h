#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "game/runner/MuscleGroup.h"

namespace engine {
class Sprite;
}

// One kind of gate, authored as a data asset under "Prefabs/Game/Gates/": what it shows and
// what it does to the runner who passes it. The defaults are those of a newly made asset.
class GateData {
public:
    std::string gateName;     // shown on the gate in upper case
    std::string animTrigger;  // fired by the runner when passing; empty or blank for none
    MuscleGroup muscleGroup = MuscleGroup::None;  // `All` changes every group
    std::int32_t value = 10;                      // signed amount added to the group
    std::shared_ptr<engine::Sprite> thumbnail;    // picture on the gate; may be none
    bool isCarpet = true;                         // the runner shows its carpet prop while posing
    bool isDumbBell = false;                      // the runner shows its dumbbells while posing
};

template <>
struct engine::AssetTraits<GateData> : engine::DataAssetTraits<GateData> {};
