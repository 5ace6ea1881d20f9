#pragma once

#include <cstdint>

// The muscle groups a figure can show. `All` addresses every entry of a figure in a change; the
// names also name the tint textures under "Prefabs/Game/Gates/MuscleTint/". Authored files may
// write a group by name ("Arm") or by number (1).
enum class MuscleGroup : std::int32_t { None = 0, Arm = 1, Chest = 2, Abs = 3, Leg = 4, All = 5 };

// The member's name ("Arm"); "None" for a value outside the enumeration.
const char* MuscleGroupName(MuscleGroup group);
