/*
 * Turns the text of a controller file into an AnimatorController whose names have become indices.
 * AssetTraits::Load reads the file and passes its text to AnimatorController::Parse, which decodes
 * the JSON and lets the local Parser fill a new controller in place. Order matters throughout:
 * parameters come before layers, and inside a layer the states come before the default and the
 * transitions, because later parts look up names in earlier ones. Joints are pooled across all
 * layers as clips load. A rejected document throws AssetError, so its half-filled controller never
 * reaches the caller.
 */
#include "engine/anim/AnimatorController.h"

#include <optional>

#include "engine/platform/FileBytes.h"
#include "engine/platform/Json.h"

namespace engine {

namespace {

// Walks one document and appends directly to the controller it was given, which it does not own.
// The `where` argument passed down through the methods is a path such as "layers[0].states[2]" and
// serves only the error messages.
class Parser {
public:
    Parser(const std::filesystem::path& file, AnimatorController& out)
        : file_(file.string()), out_(out) {}

    // Being [[noreturn]], it lets callers use a value right after checking it, and lets the
    // non-void lambda in ParseTransition end on a call to it.
    [[noreturn]] void Fail(const std::string& where, const std::string& problem) const {
        throw AssetError(file_ + ": " + where + ": " + problem);
    }

    void Parse(const Json& doc) {
        if (!doc.is_object()) Fail("document", "expected a JSON object");
        // Unknown keys are errors, so a misspelt one is reported instead of silently ignored. This
        // loop also covers the layer keys of the top-level form, which ParseLayer does not check
        // again.
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (it.key() != "parameters" && it.key() != "layers" && it.key() != "states" &&
                it.key() != "transitions" && it.key() != "default" && it.key() != "name")
                Fail("document", "unknown key '" + it.key() + "'");
        // Replaces the asset path that AnimatorController::Parse stored as the name. A "name" that
        // is not a string leaves that path in place.
        if (auto name = doc.find("name"); name != doc.end() && name->is_string())
            out_.name = name->get<std::string>();
        // Must run before any layer: conditions refer to parameters by name, and ParseTransition
        // can find only those already stored.
        if (auto params = doc.find("parameters"); params != doc.end()) {
            if (!params->is_array()) Fail("parameters", "expected an array");
            for (std::size_t i = 0; i < params->size(); ++i)
                ParseParameter((*params)[i], "parameters[" + std::to_string(i) + "]");
        }
        if (auto layers = doc.find("layers"); layers != doc.end()) {
            if (doc.contains("states") || doc.contains("transitions"))
                Fail("document", "give either \"layers\" or top-level \"states\", not both");
            if (!layers->is_array() || layers->empty())
                Fail("layers", "expected a non-empty array");
            for (std::size_t i = 0; i < layers->size(); ++i)
                ParseLayer((*layers)[i], "layers[" + std::to_string(i) + "]", false);
        } else {
            // The document itself plays the part of the single layer. The flag skips the layer's
            // key check, which would reject "parameters".
            ParseLayer(doc, "document", true);
        }
    }

private:
    // An optional key that is absent gives the same empty string as one set to "". `required`
    // demands only that the key is present, so an empty string still passes.
    std::string Str(const Json& j, const char* key, const std::string& where, bool required) const {
        auto it = j.find(key);
        if (it == j.end()) {
            if (required) Fail(where, std::string("missing \"") + key + "\"");
            return {};
        }
        if (!it->is_string()) Fail(where, std::string("\"") + key + "\" must be a string");
        return it->get<std::string>();
    }
    // The fallback stands in only for an absent key; a value of the wrong type is an error. Whole
    // numbers are accepted and converted to float.
    float Num(const Json& j, const char* key, const std::string& where, float fallback) const {
        auto it = j.find(key);
        if (it == j.end()) return fallback;
        if (!it->is_number()) Fail(where, std::string("\"") + key + "\" must be a number");
        return it->get<float>();
    }
    // Called first on each nested entry, so that something other than an object is reported as
    // such and not as a missing key.
    void Keys(const Json& j, const std::string& where,
              std::initializer_list<const char*> allowed) const {
        if (!j.is_object()) Fail(where, "expected an object");
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool ok = false;
            for (const char* a : allowed) ok |= it.key() == a;
            if (!ok) Fail(where, "unknown key '" + it.key() + "'");
        }
    }

    void ParseParameter(const Json& j, const std::string& where) {
        using Type = AnimatorController::ParameterType;
        Keys(j, where, {"name", "type", "default"});
        AnimatorController::Parameter p;
        p.name = Str(j, "name", where, true);
        // Searches the parameters stored so far. Lookups return the first match, so a second one
        // of the same name could never be reached.
        if (out_.FindParameter(p.name) >= 0)
            Fail(where, "parameter '" + p.name + "' is declared twice");
        const std::string type = Str(j, "type", where, true);
        auto def = j.find("default");
        if (type == "float") {
            p.type = Type::Float;
            p.defaultFloat = Num(j, "default", where, 0.0f);
        } else if (type == "int") {
            p.type = Type::Int;
            // The check is on the JSON number type, so 1.0 is refused just as 1.5 is; only a
            // literal without fraction or exponent counts.
            if (def != j.end() && !def->is_number_integer())
                Fail(where, "\"default\" must be a whole number");
            if (def != j.end()) p.defaultInt = def->get<int>();
        } else if (type == "bool") {
            p.type = Type::Bool;
            if (def != j.end() && !def->is_boolean())
                Fail(where, "\"default\" must be true or false");
            if (def != j.end()) p.defaultBool = def->get<bool>();
        } else if (type == "trigger") {
            p.type = Type::Trigger;
            if (def != j.end()) Fail(where, "a trigger has no default");
        } else {
            Fail(where, "unknown parameter type '" + type + "' (float, int, bool or trigger)");
        }
        out_.parameters.push_back(std::move(p));
    }

    // Builds the layer locally and appends it once complete. The joint lists are the exception:
    // they belong to the controller and grow while the states are read.
    void ParseLayer(const Json& j, const std::string& where, bool topLevel) {
        if (!topLevel) Keys(j, where, {"name", "default", "states", "transitions"});
        AnimatorController::Layer layer;
        // At top level "name" names the controller, so the layer gets a fixed name.
        layer.name = topLevel ? "Base" : Str(j, "name", where, false);
        auto states = j.find("states");
        if (states == j.end() || !states->is_array() || states->empty())
            Fail(where, "expected a non-empty \"states\" array");
        for (std::size_t i = 0; i < states->size(); ++i) {
            const std::string at = where + ".states[" + std::to_string(i) + "]";
            const Json& s = (*states)[i];
            Keys(s, at, {"name", "clip", "speed", "loop"});
            AnimatorController::State state;
            state.name = Str(s, "name", at, true);
            // State names need to be unique only within their layer, since transitions and
            // FindState search one layer at a time.
            for (const auto& other : layer.states)
                if (other.name == state.name)
                    Fail(at, "state '" + state.name + "' is declared twice");
            state.speed = Num(s, "speed", at, 1.0f);
            if (auto loop = s.find("loop"); loop != s.end()) {
                if (!loop->is_boolean()) Fail(at, "\"loop\" must be true or false");
                state.loop = loop->get<bool>();
            }
            // An absent or empty clip leaves `clip` null and `trackJoints` empty.
            const std::string clip = Str(s, "clip", at, false);
            if (!clip.empty()) {
                std::shared_ptr<AnimationClip> loaded;
                // Load can fail by throwing or by returning null. Both end in Fail, so the message
                // names the controller file and the state as well as the clip.
                try {
                    loaded = AnimationClip::Load(clip);
                } catch (const AssetError& e) {
                    Fail(at, "clip '" + clip + "': " + e.what());
                }
                if (!loaded)
                    Fail(at, "no clip '" + clip + "' (expected \"Models/Name#animation\")");
                state.clip = loaded;
                // Merges joints by name over all clips of all layers. If the first clip has tracks
                // Hips and Spine, they become joints 0 and 1; a second clip with Spine and Arm
                // then gets trackJoints {1, 2}. Entry i of trackJoints belongs to track i, so no
                // track may be skipped here.
                for (const auto& track : loaded->tracks()) {
                    int joint = out_.FindJoint(track.joint);
                    if (joint < 0) {
                        // The size before the push is the new joint's index. Both lists grow
                        // together to stay parallel, and the first clip that mentions a joint
                        // supplies its rest pose.
                        joint = static_cast<int>(out_.joints.size());
                        out_.joints.push_back(track.joint);
                        out_.restPose.push_back(track.rest);
                    }
                    state.trackJoints.push_back(joint);
                }
            }
            layer.states.push_back(std::move(state));
        }
        const std::string def = Str(j, "default", where, false);
        // Without "default" the layer keeps index 0, its first state, which exists because an
        // empty "states" array was refused above.
        if (!def.empty()) {
            // Replaces the initial 0 with a not-found mark, so a name that matches nothing is told
            // apart from a match on the first state.
            layer.defaultState = -1;
            for (std::size_t i = 0; i < layer.states.size(); ++i)
                if (layer.states[i].name == def) layer.defaultState = static_cast<int>(i);
            if (layer.defaultState < 0) Fail(where, "no state '" + def + "' for \"default\"");
        }
        // Read after all states, so a transition may lead to a state that stands later in the
        // array.
        if (auto transitions = j.find("transitions"); transitions != j.end()) {
            if (!transitions->is_array()) Fail(where, "\"transitions\" must be an array");
            for (std::size_t i = 0; i < transitions->size(); ++i)
                layer.transitions.push_back(ParseTransition(
                    (*transitions)[i], layer, where + ".transitions[" + std::to_string(i) + "]"));
        }
        out_.layers.push_back(std::move(layer));
    }

    AnimatorController::Transition ParseTransition(const Json& j,
                                                   const AnimatorController::Layer& layer,
                                                   const std::string& where) {
        using Mode = AnimatorController::ConditionMode;
        using Type = AnimatorController::ParameterType;
        Keys(j, where, {"from", "to", "duration", "exitTime", "conditions"});
        // Resolves a state name within this layer only; transitions cannot cross layers.
        auto state = [&](const std::string& name) {
            for (std::size_t i = 0; i < layer.states.size(); ++i)
                if (layer.states[i].name == name) return static_cast<int>(i);
            Fail(where, "no state '" + name + "'");
        };
        AnimatorController::Transition t;
        const std::string from = Str(j, "from", where, true);
        // "Any" is compared before the state names, so as a source it always means every state,
        // even if a state has that name.
        t.from = from == "Any" ? -1 : state(from);
        t.to = state(Str(j, "to", where, true));
        t.duration = Num(j, "duration", where, 0.0f);
        if (t.duration < 0) Fail(where, "\"duration\" cannot be negative");
        // Presence decides, not the value: an exitTime of 0 still counts as an exit time, and
        // values above 1 are accepted.
        if (j.contains("exitTime")) {
            t.hasExitTime = true;
            t.exitTime = Num(j, "exitTime", where, 0.0f);
            if (t.exitTime < 0) Fail(where, "\"exitTime\" cannot be negative");
        }
        if (auto conditions = j.find("conditions"); conditions != j.end()) {
            if (!conditions->is_array()) Fail(where, "\"conditions\" must be an array");
            for (std::size_t i = 0; i < conditions->size(); ++i) {
                const std::string at = where + ".conditions[" + std::to_string(i) + "]";
                const Json& c = (*conditions)[i];
                Keys(c, at, {"parameter", "mode", "threshold"});
                AnimatorController::Condition condition;
                const std::string name = Str(c, "parameter", at, true);
                condition.parameter = out_.FindParameter(name);
                if (condition.parameter < 0) Fail(at, "no parameter '" + name + "'");
                const Type type = out_.parameters[condition.parameter].type;
                const std::string mode = Str(c, "mode", at, false);
                if (mode.empty() || mode == "If")
                    condition.mode = Mode::If;
                else if (mode == "IfNot")
                    condition.mode = Mode::IfNot;
                else if (mode == "Greater")
                    condition.mode = Mode::Greater;
                else if (mode == "Less")
                    condition.mode = Mode::Less;
                else if (mode == "Equals")
                    condition.mode = Mode::Equals;
                else if (mode == "NotEqual")
                    condition.mode = Mode::NotEqual;
                else
                    Fail(at, "unknown mode '" + mode + "'");
                // Permitted pairs: Bool takes If and IfNot, Trigger takes If, Int takes Greater,
                // Less, Equals and NotEqual, Float takes Greater and Less. An int condition that
                // omits its mode arrives here as If; boolish is false and ifMode true, so it is
                // refused, and the message spells out the implied 'If'.
                const bool boolish = type == Type::Bool || type == Type::Trigger;
                const bool ifMode = condition.mode == Mode::If || condition.mode == Mode::IfNot;
                if (boolish != ifMode || (type == Type::Trigger && condition.mode != Mode::If) ||
                    (type == Type::Float &&
                     (condition.mode == Mode::Equals || condition.mode == Mode::NotEqual)))
                    Fail(at, "mode '" + (mode.empty() ? std::string("If") : mode) +
                                 "' does not apply to parameter '" + name + "'");
                // Numeric conditions must state their threshold, so the fallback of 0 on the next
                // line is reached only for bools and triggers.
                if (!boolish && !c.contains("threshold")) Fail(at, "missing \"threshold\"");
                condition.threshold = Num(c, "threshold", at, 0.0f);
                t.conditions.push_back(condition);
            }
        }
        if (!t.hasExitTime && t.conditions.empty())
            Fail(where, "a transition needs conditions or an exit time");
        return t;
    }

    std::string file_;
    AnimatorController& out_;
};

}  // namespace

// The result is above zero even for a clip of zero length, so normalised times can be computed by
// dividing by it.
float AnimatorController::State::length() const {
    return clip && clip->length() > 0.0f ? clip->length() : 1.0f;
}

// Linear search that gives -1 for an unknown name. Parser also calls it on the partly filled list
// to detect duplicates.
int AnimatorController::FindParameter(std::string_view n) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == n) return static_cast<int>(i);
    return -1;
}

// A layer index out of range gives the same -1 as an unknown name, so callers cannot tell the two
// apart.
int AnimatorController::FindState(int layer, std::string_view n) const {
    if (layer < 0 || static_cast<std::size_t>(layer) >= layers.size()) return -1;
    const auto& states = layers[layer].states;
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return static_cast<int>(i);
    return -1;
}

// The index is valid for `restPose` as well as `joints`.
int AnimatorController::FindJoint(std::string_view n) const {
    for (std::size_t i = 0; i < joints.size(); ++i)
        if (joints[i] == n) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<AnimatorController> AnimatorController::Parse(const std::string& text,
                                                              const std::filesystem::path& file,
                                                              std::string_view assetPath) {
    Json doc;
    try {
        // JSON syntax errors are turned into AssetError, so callers have one exception type to
        // handle for a bad file.
        doc = Json::parse(text);
    } catch (const Json::exception& e) {
        throw AssetError(file.string() + ": malformed JSON: " + e.what());
    }
    auto controller = std::make_shared<AnimatorController>();
    // Set before Parser runs, because a "name" in the document is meant to overwrite it.
    controller->name = std::string(assetPath);
    Parser(file, *controller).Parse(doc);
    return controller;
}

std::shared_ptr<AnimatorController> AssetTraits<AnimatorController>::Load(
    const std::filesystem::path& file, std::string_view assetPath) {
    const std::optional<std::string> text = ReadFileText(file);
    // Tests whether there is a result, not whether it is empty: empty text goes on to Parse and
    // fails there as malformed JSON.
    if (!text) throw AssetError(file.string() + ": cannot be read");
    return AnimatorController::Parse(*text, file, assetPath);
}

}  // namespace engine
