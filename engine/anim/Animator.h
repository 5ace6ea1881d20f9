#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/scene/Component.h"

namespace engine {

// Plays an animation graph (AnimatorController) on an object: holds the graph's parameters,
// runs its states and transitions, and samples the skeleton's pose for skinning.
//
// When it runs: once per frame in the World's Tween phase, after every Update and the
// routines of the frame, before LateUpdate and rendering. So a parameter or trigger set in
// Update acts in the same frame, LateUpdate (camera follow) sees the final pose, and the
// renderer only reads pose(). Time is the frame's scaled delta times `speed`; a disabled
// animator, or one on an inactive object, stands still and keeps its pose.
//
// Triggers stay set until a transition whose conditions use them fires (which consumes them)
// or ResetTrigger clears them. Setting or reading a parameter the graph lacks logs a warning
// and does nothing.
//
// Template fields: "controller" (asset path of a .controller.json), "speed".
class Animator final : public Component {
public:
    Animator();
    ~Animator() override;

    float speed = 1.0f;  // playback speed of every layer

    // Assigning a graph restarts every layer in its default state with the default parameters.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }
    // Whether an animation graph is assigned.
    bool HasController() const { return controller_ != nullptr; }

    bool HasParameter(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    void SetInteger(std::string_view name, int value);
    void SetFloat(std::string_view name, float value);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool GetBool(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    float GetFloat(std::string_view name) const;
    // Whether the trigger is set and not yet consumed.
    bool GetTrigger(std::string_view name) const;

    // Jumps to `stateName` on `layer` at `normalizedTime` (0 start, 1 end of the first loop),
    // ending any cross-fade. Logs a warning for an unknown state or layer.
    void Play(std::string_view stateName, int layer = 0, float normalizedTime = 0.0f);

    // Seconds played in the current state of layer 0; setting it moves within that state.
    float playbackTime() const;
    void SetPlaybackTime(float seconds);

    // State of a layer, for tests and tools. Names are empty without a graph.
    std::string_view currentStateName(int layer = 0) const;
    // Normalised time of the current state (not wrapped: 2.5 is halfway through the third loop).
    float normalizedTime(int layer = 0) const;
    bool IsInTransition(int layer = 0) const;
    // The state being faded to; empty when not in transition.
    std::string_view nextStateName(int layer = 0) const;
    // Weight of the state being faded to, 0 at the start of the cross-fade, 1 at its end.
    float transitionWeight(int layer = 0) const;

    // The pose: local placement of each joint the graph's clips animate, in jointNames() order.
    // Resolve names to indices once (JointIndex) and read pose() each frame.
    const std::vector<std::string>& jointNames() const;
    int JointIndex(std::string_view jointName) const;
    std::span<const JointPose> pose() const { return pose_; }

    // Advances by `dt` seconds of scaled time (before `speed`) and samples the pose. The frame
    // hook calls it; tests may call it directly.
    void Advance(float dt);

    void OnEnable() override;
    void OnDisable() override;

private:
    struct LayerState {
        int state = 0;
        float time = 0.0f;  // seconds in `state`
        int next = -1;      // state faded to, -1 when not in transition
        float nextTime = 0.0f;
        float fadeTime = 0.0f, fadeDuration = 0.0f;
    };
    int Parameter(std::string_view name, AnimatorController::ParameterType type,
                  std::string_view op) const;
    void Evaluate(int layerIndex, float dt);
    bool ConditionsHold(const AnimatorController::Transition& t) const;
    bool ExitReached(const AnimatorController::Transition& t, bool loop, float before,
                     float after) const;
    void Begin(LayerState& s, const AnimatorController::Transition& t);
    void Sample();
    void SampleState(const AnimatorController::State& state, float time,
                     std::vector<JointPose>& out) const;

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<float> floats_;  // per parameter: float value, or int / bool / trigger as 0/1
    std::vector<int> ints_;
    std::vector<LayerState> layers_;
    std::vector<JointPose> pose_;
    std::vector<JointPose> scratch_, scratchNext_;
    bool registered_ = false;
};

}  // namespace engine
