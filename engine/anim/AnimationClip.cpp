/*
 * Turns model animations into clips and samples them by time. Load splits a reference and passes
 * the model to FromModel, which gathers the channels of each animated node into one track. Sample
 * then reads a track's channels through SampleChannel, starting from the node's rest placement so
 * that properties without keys keep it.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Assets.h"

namespace engine {

namespace {

// Channel values hold x, y, z, w, while this constructor takes w first.
glm::quat ToQuat(const glm::vec4& v) {
    return glm::quat(v.w, v.x, v.y, v.z);
}

// Cubic through p0 at t = 0 and p1 at t = 1. At t = 0.5 the weights are 0.5, 0.125, 0.5 and
// −0.125. The tangents must already be scaled to the length of the key interval.
glm::vec4 Hermite(const glm::vec4& p0, const glm::vec4& m0, const glm::vec4& p1,
                  const glm::vec4& m1, float t) {
    const float t2 = t * t, t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * p0 + (t3 - 2 * t2 + t) * m0 + (-2 * t3 + 3 * t2) * p1 +
           (t3 - t2) * m1;
}

// The channel's value at `time`; `rotation` picks the shortest-arc blend of quaternions.
glm::vec4 SampleChannel(const ModelData::Channel& c, float time, bool rotation) {
    using Interpolation = ModelData::Channel::Interpolation;
    const bool cubic = c.interpolation == Interpolation::CubicSpline;
    // A cubic key stores three entries: in-tangent, value, out-tangent. The value of key 2 is
    // therefore at index 7.
    auto value = [&](std::size_t key) { return c.values[cubic ? key * 3 + 1 : key]; };
    const std::size_t n = c.times.size();
    // Times outside the keys hold the first or last value. Past these two lines the time lies
    // strictly between them, so both neighbours exist.
    if (n == 1 || time <= c.times.front()) return value(0);
    if (time >= c.times.back()) return value(n - 1);
    // Finds the first key later than `time`. With keys at 0, 1 and 2, time 1 gives next = 2 and
    // prev = 1, so a time exactly on a key yields that key's value.
    const std::size_t next = static_cast<std::size_t>(
        std::upper_bound(c.times.begin(), c.times.end(), time) - c.times.begin());
    const std::size_t prev = next - 1;
    const float span = c.times[next] - c.times[prev];
    const float t = span > 0 ? (time - c.times[prev]) / span : 0.0f;
    if (c.interpolation == Interpolation::Step) return value(prev);
    if (cubic) {
        // Tangents are per second and t runs from 0 to 1 over the interval, hence the factor
        // `span`.
        const glm::vec4 out = c.values[prev * 3 + 2] * span, in = c.values[next * 3] * span;
        glm::vec4 v = Hermite(value(prev), out, value(next), in, t);
        if (rotation) {
            // Mixing four components separately does not keep the quaternion at unit length.
            const glm::quat q = glm::normalize(ToQuat(v));
            v = glm::vec4(q.x, q.y, q.z, q.w);
        }
        return v;
    }
    if (rotation) {
        const glm::quat q = glm::slerp(ToQuat(value(prev)), ToQuat(value(next)), t);
        return glm::vec4(q.x, q.y, q.z, q.w);
    }
    return glm::mix(value(prev), value(next), t);
}

}  // namespace

JointPose JointPose::Blend(const JointPose& a, const JointPose& b, float t) {
    JointPose out;
    out.translation = glm::mix(a.translation, b.translation, t);
    out.rotation = glm::slerp(a.rotation, b.rotation, t);
    out.scale = glm::mix(a.scale, b.scale, t);
    return out;
}

std::shared_ptr<AnimationClip> AnimationClip::FromModel(const ModelData& model,
                                                        std::string_view animation) {
    const int index = model.FindAnimation(animation);
    if (index < 0) return nullptr;
    const ModelData::Animation& a = model.animations[index];
    auto clip = std::make_shared<AnimationClip>();
    clip->name_ = a.name;
    clip->length_ = a.duration;
    // Index of each node's track, −1 until its first channel, so that a node's translation,
    // rotation and scale channels share one track.
    std::vector<int> trackOfNode(model.nodes.size(), -1);
    for (const ModelData::Channel& c : a.channels) {
        // Dropping channels without keys matters later: SampleChannel reads the first and last
        // time unchecked.
        if (c.node < 0 || static_cast<std::size_t>(c.node) >= model.nodes.size() || c.times.empty())
            continue;
        int& track = trackOfNode[c.node];
        if (track < 0) {
            track = static_cast<int>(clip->tracks_.size());
            const ModelData::Node& node = model.nodes[c.node];
            Track t;
            t.joint = node.name;
            t.rest = JointPose{node.translation, node.rotation, node.scale};
            clip->tracks_.push_back(std::move(t));
        }
        // Taken after push_back, which may move the tracks and would leave an earlier reference
        // dangling.
        Track& t = clip->tracks_[track];
        switch (c.property) {
            case ModelData::Channel::Property::Translation:
                t.translation = c;
                break;
            case ModelData::Channel::Property::Rotation:
                t.rotation = c;
                break;
            case ModelData::Channel::Property::Scale:
                t.scale = c;
                break;
        }
    }
    return clip;
}

std::shared_ptr<AnimationClip> AnimationClip::Load(std::string_view reference) {
    const std::size_t hash = reference.find('#');
    if (hash == std::string_view::npos) return nullptr;
    auto model = Assets::Load<ModelData>(reference.substr(0, hash));
    if (!model) return nullptr;
    return FromModel(*model, reference.substr(hash + 1));
}

JointPose AnimationClip::Sample(std::size_t track, float time) const {
    const Track& t = tracks_[track];
    // `track` is not checked and must be below tracks().size().
    time = std::clamp(time, 0.0f, length_);
    JointPose pose = t.rest;
    if (!t.translation.times.empty())
        pose.translation = glm::vec3(SampleChannel(t.translation, time, false));
    if (!t.rotation.times.empty()) pose.rotation = ToQuat(SampleChannel(t.rotation, time, true));
    if (!t.scale.times.empty()) pose.scale = glm::vec3(SampleChannel(t.scale, time, false));
    return pose;
}

}  // namespace engine
