#pragma once

namespace flexrun::tools {

// The figure's joints, in the order of the skeleton (parents before children).
enum J : int {
    Hips,
    Spine,
    Chest,
    Neck,
    Head,
    UpperArmL,
    LowerArmL,
    HandL,
    UpperArmR,
    LowerArmR,
    HandR,
    UpperLegL,
    LowerLegL,
    FootL,
    UpperLegR,
    LowerLegR,
    FootR
};

}  // namespace flexrun::tools
