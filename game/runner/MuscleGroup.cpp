/*
 * Maps muscle groups to names in both directions: the static registrar serves authored data, the
 * switch serves code. A new group must be added to both with the same spelling.
 */
#include "game/runner/MuscleGroup.h"

#include "engine/assets/ComponentRegistry.h"

namespace {
const engine::EnumRegistrar<MuscleGroup> names({{"None", MuscleGroup::None},
                                                {"Arm", MuscleGroup::Arm},
                                                {"Chest", MuscleGroup::Chest},
                                                {"Abs", MuscleGroup::Abs},
                                                {"Leg", MuscleGroup::Leg},
                                                {"All", MuscleGroup::All}});
}  // namespace

const char* MuscleGroupName(MuscleGroup group) {
    // With no default case, compilers can warn about an unhandled member. A value cast from 9
    // matches nothing and ends at "None".
    switch (group) {
        case MuscleGroup::Arm:
            return "Arm";
        case MuscleGroup::Chest:
            return "Chest";
        case MuscleGroup::Abs:
            return "Abs";
        case MuscleGroup::Leg:
            return "Leg";
        case MuscleGroup::All:
            return "All";
        case MuscleGroup::None:
            break;
    }
    return "None";
}
