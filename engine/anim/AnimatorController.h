#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/assets/AssetTraits.h"

namespace engine {

// An animation graph (.controller.json): parameters, and per layer the states with their clips
// and the transitions between them. File format:
//
//   {
//     "parameters": [
//       {"name": "Run", "type": "bool"}, {"name": "CheerNo", "type": "int", "default": 0},
//       {"name": "Blend", "type": "float", "default": 0.5}, {"name": "Dance", "type": "trigger"}
//     ],
//     "layers": [{
//       "name": "Base", "default": "Idle",
//       "states": [
//         {"name": "Idle", "clip": "Models/Runner#idle"},
//         {"name": "Run", "clip": "Models/Runner#run", "speed": 1.2},
//         {"name": "Pose", "clip": "Models/Runner#pose", "loop": false}
//       ],
//       "transitions": [
//         {"from": "Idle", "to": "Run", "duration": 0.2,
//          "conditions": [{"parameter": "Run", "mode": "If"}]},
//         {"from": "Pose", "to": "Idle", "exitTime": 1.0, "duration": 0.25},
//         {"from": "Any", "to": "Dance", "conditions": [{"parameter": "Dance"}]}
//       ]
//     }]
//   }
//
// A controller with one layer may put "default", "states" and "transitions" at the top level.
// Condition modes: "If" / "IfNot" (bools; triggers take "If", the default), "Greater", "Less"
// (ints and floats, against "threshold"), "Equals", "NotEqual" (ints). "duration" is the
// cross-fade in seconds (default 0); "exitTime" (normalised time of the source state) makes
// the transition wait for it; a transition without exit time needs at least one condition.
// "from": "Any" transitions are checked before the current state's own, in file order.
// A state without "clip" holds the rest pose for one second per loop.
class AnimatorController {
public:
    enum class ParameterType { Float, Int, Bool, Trigger };
    struct Parameter {
        std::string name;
        ParameterType type = ParameterType::Bool;
        float defaultFloat = 0.0f;
        int defaultInt = 0;
        bool defaultBool = false;
    };
    enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };
    struct Condition {
        int parameter = -1;  // index into parameters
        ConditionMode mode = ConditionMode::If;
        float threshold = 0.0f;
    };
    struct Transition {
        int from = -1;  // state index; -1: any state
        int to = -1;
        float duration = 0.0f;  // seconds
        bool hasExitTime = false;
        float exitTime = 0.0f;  // normalised time of the source state
        std::vector<Condition> conditions;
    };
    struct State {
        std::string name;
        std::shared_ptr<const AnimationClip> clip;  // nullptr: holds the rest pose
        float speed = 1.0f;
        bool loop = true;
        std::vector<int> trackJoints;  // the clip's tracks mapped to joint indices
        // Seconds per loop (the clip's length, or 1 without a clip).
        float length() const;
    };
    struct Layer {
        std::string name;
        int defaultState = 0;
        std::vector<State> states;
        std::vector<Transition> transitions;
    };

    std::string name;
    std::vector<Parameter> parameters;
    std::vector<Layer> layers;
    // Every joint that some clip animates, and its rest placement: the animator's pose lists
    // joints in this order.
    std::vector<std::string> joints;
    std::vector<JointPose> restPose;

    int FindParameter(std::string_view name) const;
    int FindState(int layer, std::string_view name) const;
    int FindJoint(std::string_view name) const;

    // Parses a controller document; throws AssetError naming `file` and the bad entry.
    static std::shared_ptr<AnimatorController> Parse(const std::string& text,
                                                     const std::filesystem::path& file,
                                                     std::string_view assetPath);
};

template <>
struct AssetTraits<AnimatorController> {
    static std::vector<std::string> Extensions() { return {".controller.json"}; }
    static std::shared_ptr<AnimatorController> Load(const std::filesystem::path& file,
                                                    std::string_view assetPath);
};

}  // namespace engine
