/*
 * Runs animation graphs for all enabled animators from one frame hook. Advance first moves each
 * layer's clock and transitions with Evaluate, which calls Begin when a transition fires, and then
 * Sample rebuilds the pose from the resulting states. The parameter setters only store values;
 * ConditionsHold reads them at the next Advance. SetController sizes the parameter, layer and pose
 * arrays together, so their indices match the graph's, and without a graph the queries fall back
 * to empty or zero results.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/World.h"
#include "engine/platform/Log.h"
#include "engine/platform/ProcessState.h"
#include "engine/time/Time.h"

namespace engine {

namespace {

using Type = AnimatorController::ParameterType;
using Mode = AnimatorController::ConditionMode;

// The enabled animators of the current World, advanced by one Tween-phase hook.
struct AnimatorSystem {
    World* world = nullptr;
    std::vector<Animator*> active;

    void Add(Animator* a) {
        // The hook is added once, with the first animator. One hook per animator would advance the
        // whole list several times a frame.
        if (!world) {
            world = &World::Current();
            world->AddHook(World::Phase::Tween, [this] { Run(); });
        }
        active.push_back(a);
    }
    void Remove(Animator* a) { std::erase(active, a); }
    void Run() {
        // Read once, so all animators take the same step; they run in the order they were enabled.
        const float dt = Time::deltaTime();
        for (std::size_t i = 0; i < active.size(); ++i) active[i]->Advance(dt);
    }
};

const char* ParameterTypeName(Type t) {
    switch (t) {
        case Type::Float:
            return "Float";
        case Type::Int:
            return "Int";
        case Type::Bool:
            return "Bool";
        case Type::Trigger:
            return "Trigger";
    }
    return "?";
}

ComponentRegistrar<Animator> registrar("Animator", [](Animator& a, FieldReader& r) {
    std::shared_ptr<const AnimatorController> controller;
    r.Read("controller", controller);
    if (controller) a.SetController(std::move(controller));
    r.Read("speed", a.speed);
});

}  // namespace

Animator::Animator() = default;
Animator::~Animator() = default;

// Also accepts null, which leaves no parameters, no layers and an empty pose.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    floats_.clear();
    ints_.clear();
    layers_.clear();
    pose_.clear();
    if (!controller_) return;
    // The pose and the two sampling buffers hold a whole skeleton from now on: the first
    // transition in play allocates nothing.
    const std::size_t joints = controller_->restPose.size();
    pose_.reserve(joints);
    scratch_.reserve(joints);
    scratchNext_.reserve(joints);
    // Every parameter gets a slot in both arrays, so one graph index works for either; only the
    // slot that fits its type is used. Triggers start cleared.
    for (const auto& p : controller_->parameters) {
        floats_.push_back(p.defaultFloat);
        ints_.push_back(p.type == Type::Int    ? p.defaultInt
                        : p.type == Type::Bool ? p.defaultBool
                                               : 0);
    }
    for (const auto& layer : controller_->layers) {
        LayerState s;
        s.state = layer.defaultState;
        layers_.push_back(s);
    }
    // Gives a valid pose at once, before the first frame advances the graph.
    Sample();
}

// The checked lookup behind all setters and getters. It returns −1 with a warning when the name is
// unknown or has another type, so SetFloat on an Int parameter changes nothing. `op` only names
// the caller in the message.
int Animator::Parameter(std::string_view name, Type type, std::string_view op) const {
    const int index = controller_ ? controller_->FindParameter(name) : -1;
    if (index < 0) {
        Log::Warning("Animator", std::string(op) + ": parameter '" + std::string(name) +
                                     "' does not exist on '" + gameObject().Path() + "'");
        return -1;
    }
    if (controller_->parameters[index].type != type) {
        Log::Warning("Animator", std::string(op) + ": parameter '" + std::string(name) + "' is a " +
                                     ParameterTypeName(controller_->parameters[index].type) +
                                     ", not a " + ParameterTypeName(type));
        return -1;
    }
    return index;
}

// Unlike the setters and getters this logs nothing, so it suits probing for an optional parameter.
bool Animator::HasParameter(std::string_view name) const {
    return controller_ && controller_->FindParameter(name) >= 0;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (int i = Parameter(name, Type::Bool, "SetBool"); i >= 0) ints_[i] = value;
}
void Animator::SetInteger(std::string_view name, int value) {
    if (int i = Parameter(name, Type::Int, "SetInteger"); i >= 0) ints_[i] = value;
}
void Animator::SetFloat(std::string_view name, float value) {
    if (int i = Parameter(name, Type::Float, "SetFloat"); i >= 0) floats_[i] = value;
}
void Animator::SetTrigger(std::string_view name) {
    if (int i = Parameter(name, Type::Trigger, "SetTrigger"); i >= 0) ints_[i] = 1;
}
void Animator::ResetTrigger(std::string_view name) {
    if (int i = Parameter(name, Type::Trigger, "ResetTrigger"); i >= 0) ints_[i] = 0;
}
bool Animator::GetBool(std::string_view name) const {
    const int i = Parameter(name, Type::Bool, "GetBool");
    return i >= 0 && ints_[i] != 0;
}
int Animator::GetInteger(std::string_view name) const {
    const int i = Parameter(name, Type::Int, "GetInteger");
    return i >= 0 ? ints_[i] : 0;
}
float Animator::GetFloat(std::string_view name) const {
    const int i = Parameter(name, Type::Float, "GetFloat");
    return i >= 0 ? floats_[i] : 0.0f;
}
bool Animator::GetTrigger(std::string_view name) const {
    const int i = Parameter(name, Type::Trigger, "GetTrigger");
    return i >= 0 && ints_[i] != 0;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    // The check below also guards layers_[layer], which is indexed without a range test of its
    // own.
    const int state = controller_ ? controller_->FindState(layer, stateName) : -1;
    if (state < 0) {
        Log::Warning("Animator", "Play: no state '" + std::string(stateName) + "' on layer " +
                                     std::to_string(layer) + " of '" + gameObject().Path() + "'");
        return;
    }
    LayerState& s = layers_[layer];
    s.state = state;
    // Converts loops to seconds: 1.5 in a state of 2 seconds gives 3.0, halfway through the second
    // loop.
    s.time = normalizedTime * controller_->layers[layer].states[state].length();
    s.next = -1;
    // Updates the pose now instead of at the next Advance.
    Sample();
}

float Animator::playbackTime() const {
    return layers_.empty() ? 0.0f : layers_[0].time;
}

void Animator::SetPlaybackTime(float seconds) {
    // Leaves a cross-fade running, and no transition is tested for the time skipped.
    if (layers_.empty()) return;
    layers_[0].time = seconds;
    Sample();
}

std::string_view Animator::currentStateName(int layer) const {
    if (!controller_ || layer < 0 || static_cast<std::size_t>(layer) >= layers_.size()) return {};
    return controller_->layers[layer].states[layers_[layer].state].name;
}

float Animator::normalizedTime(int layer) const {
    if (!controller_ || layer < 0 || static_cast<std::size_t>(layer) >= layers_.size()) return 0;
    const LayerState& s = layers_[layer];
    return s.time / controller_->layers[layer].states[s.state].length();
}

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && static_cast<std::size_t>(layer) < layers_.size() &&
           layers_[layer].next >= 0;
}

std::string_view Animator::nextStateName(int layer) const {
    if (!IsInTransition(layer)) return {};
    return controller_->layers[layer].states[layers_[layer].next].name;
}

float Animator::transitionWeight(int layer) const {
    if (!IsInTransition(layer)) return 0.0f;
    const LayerState& s = layers_[layer];
    // A fade 0.1 s into 0.4 s weighs 0.25. A zero duration counts as finished, which also avoids
    // dividing by zero.
    return s.fadeDuration > 0 ? std::clamp(s.fadeTime / s.fadeDuration, 0.0f, 1.0f) : 1.0f;
}

const std::vector<std::string>& Animator::jointNames() const {
    // Lets the function return a reference even without a graph.
    static const std::vector<std::string> kNone;
    return controller_ ? controller_->joints : kNone;
}

int Animator::JointIndex(std::string_view jointName) const {
    return controller_ ? controller_->FindJoint(jointName) : -1;
}

void Animator::OnEnable() {
    // A second entry in the list would advance this animator twice a frame.
    if (registered_) return;
    ProcessState::Current().Get<AnimatorSystem>().Add(this);
    registered_ = true;
}

void Animator::OnDisable() {
    if (!registered_) return;
    ProcessState::Current().Get<AnimatorSystem>().Remove(this);
    registered_ = false;
}

void Animator::Advance(float dt) {
    if (!controller_) return;
    const float step = dt * speed;
    // All layers move before any is sampled, so the pose combines layers at the same moment.
    for (std::size_t i = 0; i < layers_.size(); ++i) Evaluate(static_cast<int>(i), step);
    Sample();
}

// All conditions must hold. An empty list holds too, so a transition may depend on its exit time
// alone.
bool Animator::ConditionsHold(const AnimatorController::Transition& t) const {
    for (const auto& c : t.conditions) {
        const Type type = controller_->parameters[c.parameter].type;
        // Int, Bool and Trigger values become floats, so one comparison serves every type; a set
        // Bool or Trigger reads as 1.
        const float value =
            type == Type::Float ? floats_[c.parameter] : static_cast<float>(ints_[c.parameter]);
        bool ok = false;
        switch (c.mode) {
            case Mode::If:
                ok = value != 0;
                break;
            case Mode::IfNot:
                ok = value == 0;
                break;
            case Mode::Greater:
                ok = value > c.threshold;
                break;
            case Mode::Less:
                ok = value < c.threshold;
                break;
            case Mode::Equals:
                ok = value == c.threshold;
                break;
            case Mode::NotEqual:
                ok = value != c.threshold;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

// `before` and `after` are the state's unwrapped normalised times around this step. For a looping
// state with exit time 0.75, a step from 1.7 to 1.8 passes, since floor(1.05) > floor(0.95); the
// step from 1.8 to 1.9 does not, so the conditions must hold in the very step that crosses.
bool Animator::ExitReached(const AnimatorController::Transition& t, bool loop, float before,
                           float after) const {
    if (!t.hasExitTime) return true;
    const float e = t.exitTime;
    if (after < e) return false;
    // Without a loop, or with an exit time of 1 or more, the exit stays open once reached, so
    // conditions may come true later. The test for a fresh state matters at exit time 0:
    // floor(0.1) is not above floor(0), and the first step would be missed.
    if (before <= 0.0f || e >= 1.0f || !loop) return true;
    // In a looping state an exit time below 1 comes round once per loop.
    return std::floor(after - e) > std::floor(before - e);
}

void Animator::Begin(LayerState& s, const AnimatorController::Transition& t) {
    // Clears only the triggers this transition uses; others stay set for later ones.
    for (const auto& c : t.conditions)
        if (controller_->parameters[c.parameter].type == Type::Trigger) ints_[c.parameter] = 0;
    // Interrupting a fade from A to B with C continues as B to C, from the time B had reached, so
    // no more than two states are ever blended.
    if (s.next >= 0) {  // a cross-fade in progress ends where it was going
        s.state = s.next;
        s.time = s.nextTime;
        s.next = -1;
    }
    // A cut without a fade; it also keeps a zero duration from ever being stored as a running
    // fade.
    if (t.duration <= 0.0f) {
        s.state = t.to;
        s.time = 0.0f;
        return;
    }
    s.next = t.to;
    s.nextTime = 0.0f;
    s.fadeTime = 0.0f;
    s.fadeDuration = t.duration;
}

// Moves one layer by `dt`, which already includes the animator's speed, and starts at most one
// transition.
void Animator::Evaluate(int layerIndex, float dt) {
    const auto& layer = controller_->layers[layerIndex];
    LayerState& s = layers_[layerIndex];
    const auto& current = layer.states[s.state];
    const float before = s.time / current.length();
    s.time += dt * current.speed;
    const float after = s.time / current.length();
    if (s.next >= 0) {
        s.nextTime += dt * layer.states[s.next].speed;
        // The fade clock ignores the speeds of the two states, so a slow state does not stretch
        // the fade.
        s.fadeTime += dt;
        if (s.fadeTime >= s.fadeDuration) {
            s.state = s.next;
            // The new state carries on from the time it reached while fading in, rather than
            // jumping back to its start.
            s.time = s.nextTime;
            s.next = -1;
        }
    }
    // Transitions from any state first; an any-state transition into the state already playing
    // (or being faded to) fires only on a trigger, or it would restart that state every frame.
    for (const auto& t : layer.transitions) {
        // −1 as the source marks an any-state transition.
        if (t.from != -1) continue;
        if (t.to == s.state || t.to == s.next) {
            // A trigger makes such a restart happen once, because Begin consumes it.
            bool trigger = false;
            for (const auto& c : t.conditions)
                trigger |= controller_->parameters[c.parameter].type == Type::Trigger;
            if (!trigger) continue;
        }
        if (ExitReached(t, current.loop, before, after) && ConditionsHold(t)) {
            Begin(s, t);
            return;
        }
    }
    // Until then only any-state transitions can interrupt.
    if (s.next >= 0) return;  // the current state's own transitions wait for the fade to end
    // The first transition that passes wins, so the order in the graph is the priority.
    for (const auto& t : layer.transitions) {
        if (t.from != s.state) continue;
        if (ExitReached(t, current.loop, before, after) && ConditionsHold(t)) {
            Begin(s, t);
            return;
        }
    }
}

// Writes only the joints the state's clip animates and leaves the rest of `out` as the caller
// filled it; a state without a clip changes nothing.
void Animator::SampleState(const AnimatorController::State& state, float time,
                           std::vector<JointPose>& out) const {
    if (!state.clip) return;
    const float length = state.clip->length();
    float t = 0.0f;
    // A clip of zero length is sampled at 0, as fmod by zero would give NaN.
    if (length > 0.0f) {
        if (state.loop) {
            t = std::fmod(time, length);
            // fmod keeps the sign, so when playing backwards −0.25 in a clip of 1 second becomes
            // 0.75.
            if (t < 0) t += length;
        } else {
            t = std::clamp(time, 0.0f, length);
        }
    }
    // trackJoints runs parallel to the clip's tracks and gives each one's index in the pose.
    for (std::size_t k = 0; k < state.trackJoints.size(); ++k)
        out[state.trackJoints[k]] = state.clip->Sample(k, t);
}

void Animator::Sample() {
    if (!controller_) return;
    // Starting from the rest pose each time keeps the last frame's values from leaking into joints
    // no clip animates now.
    pose_ = controller_->restPose;
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        const auto& layer = controller_->layers[i];
        const LayerState& s = layers_[i];
        // Each layer starts from the result of the layers before it, so a later layer overrides
        // just the joints its clip animates.
        scratch_ = pose_;
        SampleState(layer.states[s.state], s.time, scratch_);
        if (s.next < 0) {
            // Swapping avoids a copy; the old contents are overwritten before they are read again.
            pose_.swap(scratch_);
            continue;
        }
        // Both sides of a fade start from the same pose, so a joint animated by only one state
        // blends with the value from the layers before.
        scratchNext_ = pose_;
        SampleState(layer.states[s.next], s.nextTime, scratchNext_);
        const float w = transitionWeight(static_cast<int>(i));
        for (std::size_t j = 0; j < pose_.size(); ++j)
            pose_[j] = JointPose::Blend(scratch_[j], scratchNext_[j], w);
    }
}

}  // namespace engine
