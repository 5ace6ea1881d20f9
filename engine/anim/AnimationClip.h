#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/assets/ModelData.h"

namespace engine {

// A joint's local placement relative to its parent joint.
struct JointPose {
    glm::vec3 translation{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};

    // Linear blend of placements (rotations along the shortest arc), t = 0 gives a.
    static JointPose Blend(const JointPose& a, const JointPose& b, float t);
};

// Key frames of joints, taken from one animation of a glTF model. Joints are named by their
// node names, so one clip drives any skeleton whose joints carry those names.
class AnimationClip {
public:
    struct Track {
        std::string joint;  // node name
        JointPose rest;     // the node's rest placement, for the properties the clip leaves
        ModelData::Channel translation, rotation, scale;  // empty times: the rest value
    };

    // The animation named `animation` of `model`, or nullptr when it has none of that name.
    static std::shared_ptr<AnimationClip> FromModel(const ModelData& model,
                                                    std::string_view animation);
    // Loads "Models/Runner#run": the model at the asset path before '#', the animation named
    // after it. nullptr when either is missing; AssetError when the model is malformed.
    static std::shared_ptr<AnimationClip> Load(std::string_view reference);

    const std::string& name() const { return name_; }
    float length() const { return length_; }
    const std::vector<Track>& tracks() const { return tracks_; }

    // The placement of track `track` at `time` seconds (clamped to the clip).
    JointPose Sample(std::size_t track, float time) const;

private:
    std::string name_;
    float length_ = 0.0f;
    std::vector<Track> tracks_;
};

}  // namespace engine
