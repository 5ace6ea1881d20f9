/*
 * Builds the figure's animation clips by evaluating small pose functions at about 30 keys a
 * second, and works out where the joints end up at a given key. Each pose function fills a blank
 * Pose with angles in degrees for a time t from 0 to 1, and BuildClips turns those into quaternion
 * tracks plus a hips offset per key. JointPositions reads such a clip back and walks the joint
 * hierarchy from parent to child. The clip and the figure passed to it must therefore agree in
 * joint count and order.
 */
#include "tools/models/Animations.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <glm/gtc/constants.hpp>

#include "engine/scene/Transform.h"
#include "tools/models/Joints.h"

namespace flexrun::tools {
namespace {

constexpr float kTau = glm::two_pi<float>();

// Euler angles (pitch, yaw, roll) in degrees per joint, and the hips' offset.
struct Pose {
    std::vector<glm::vec3> euler;
    glm::vec3 hips{0.0f};
    // All angles start at zero, so a joint that a clip never sets keeps a zero rotation.
    explicit Pose(std::size_t joints) : euler(joints, glm::vec3(0.0f)) {}
    // There is no bounds check: the figure must have more joints than the highest index a pose
    // uses.
    glm::vec3& operator[](int j) { return euler[static_cast<std::size_t>(j)]; }
};


float Smooth01(float x) {
    const float t = std::clamp(x, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Arms hang slightly away from the body in every pose (roll about z: -x side negative).
void RelaxedArms(Pose& p, float spread = 8.0f) {
    // This adds to the roll already there, so a pose that assigns the upper arms' z must do so
    // before the call, or the spread is lost.
    p[UpperArmL].z -= spread;
    p[UpperArmR].z += spread;
}

// The running cycle at phase ph (radians); also the base of the one-shot poses' ends.
void Run(Pose& p, float ph) {
    const float s = std::sin(ph);
    p[Spine].x = 10;
    p[Head].x = -6;
    p[UpperLegL].x = -38 * s;
    p[UpperLegR].x = 38 * s;
    // The knee swings between 5 and 85 degrees, so it never bends the wrong way. The 1.2 radian
    // lead puts it out of step with the thigh.
    p[LowerLegL].x = 45 + 40 * std::sin(ph + 1.2f);
    p[LowerLegR].x = 45 - 40 * std::sin(ph + 1.2f);
    p[FootL].x = -10 * s;
    p[FootR].x = 10 * s;
    p[UpperArmL].x = 35 * s;
    p[UpperArmR].x = -35 * s;
    p[LowerArmL].x = -75;
    p[LowerArmR].x = -75;
    p[Hips].y = 8 * s;
    p[Chest].y = -10 * s;
    // The absolute value gives two bounces per cycle, one for each step, between -0.03 and 0.01.
    p.hips.y = 0.04f * std::abs(std::cos(ph)) - 0.03f;
    RelaxedArms(p, 10);
}

struct ClipDef {
    const char* name;
    float duration;
    std::function<void(Pose&, float /*t in [0,1]*/)> pose;
};

}  // namespace

std::vector<SampledClip> BuildClips(const Figure& figure) {
    const std::vector<ClipDef> defs = {
        {"Idle", 2.0f,
         [](Pose& p, float t) {
             // A whole number of sine periods makes the first and last keys match, so the clip
             // loops without a jump.
             const float b = std::sin(t * kTau);
             p[Chest].x = -2 * b;
             p[Head].x = 2 * b;
             p[UpperArmL].x = 3 * b;
             p[UpperArmR].x = 3 * b;
             p[LowerArmL].x = -10;
             p[LowerArmR].x = -10;
             p.hips.y = 0.006f * b;
             RelaxedArms(p, 6 + 2 * b);
         }},
        {"Run", 0.7f, [](Pose& p, float t) { Run(p, t * kTau); }},
        {"Dance", 1.6f,
         [](Pose& p, float t) {
             const float a = std::sin(t * kTau), b = std::sin(2 * t * kTau);
             p[Hips].z = 10 * a;
             p[Spine].z = -8 * a;
             p[Head].z = 6 * a;
             // Both arms add the same signed term, so they sway to the same side together, twice
             // for each swing of the hips.
             p[UpperArmL].z = -150 + 20 * b;
             p[UpperArmR].z = 150 + 20 * b;
             p[LowerArmL].z = -30 * b;
             p[LowerArmR].z = -30 * b;
             // The left leg lifts in the first half of the clip and the right in the second, as
             // only the positive part of a, then of -a, counts.
             p[UpperLegL].x = -20 * std::max(a, 0.0f);
             p[LowerLegL].x = 40 * std::max(a, 0.0f);
             p[UpperLegR].x = -20 * std::max(-a, 0.0f);
             p[LowerLegR].x = 40 * std::max(-a, 0.0f);
             p.hips.y = -0.03f * std::abs(b);
         }},
        {"Hurt", kHurtSeconds,
         [](Pose& p, float t) {
             // Thrown back by the barrier, then a tucked hop over it: the hit slows the runner
             // but it keeps moving along the course, so the body must clear the barrier while
             // the runner passes its place (about 0.14 to 0.34 s after the contact).
             const float s = t * kHurtSeconds;
             // Recoil weight: it rises over the first 0.08 s, holds at 1 until 0.25 s and is back
             // to 0 at 0.45 s.
             const float k = Smooth01(s / 0.08f) * (1 - Smooth01((s - 0.25f) / 0.2f));
             // Hop height: the 0.04 s head start lifts the body already at contact (h is about
             // 0.24), the peak is at 0.22 s and the landing at 0.48 s.
             const float h = std::sin(glm::pi<float>() * std::clamp((s + 0.04f) / 0.52f, 0.0f, 1.0f));
             // The factor 1.3 keeps the legs fully tucked while h is above about 0.77, not just at
             // the peak.
             const float tuck = std::min(1.0f, 1.3f * h);
             // Must come first, since the lines below overwrite its angles. With k at 0 the trunk
             // and arms return to exactly these running values.
             Run(p, 0.0f);
             p[Spine].x = 10 - 40 * k;
             p[Head].x = -6 - 20 * k;
             p[UpperArmL].x = -60 * k;
             p[UpperArmR].x = -60 * k;
             p[UpperArmL].z = -10 - 70 * k;
             p[UpperArmR].z = 10 + 70 * k;
             p[LowerArmL].x = -75 + 45 * k;
             p[LowerArmR].x = -75 + 45 * k;
             p[UpperLegL].x = -80 * tuck;
             p[UpperLegR].x = -80 * tuck;
             p[LowerLegL].x = 15 + 125 * tuck;
             p[LowerLegR].x = 15 + 125 * tuck;
             p[FootL].x = 0;
             p[FootR].x = 0;
             p.hips = glm::vec3(0, 0.66f * h, -0.15f * k);
         }},
        {"Cheer1", 1.2f,
         [](Pose& p, float t) {
             // Two jumps per clip: j is 0 in the crouch, with knees at 50 degrees and hips at
             // -0.08, and 1 at the top, with legs straight and hips at 0.18.
             const float j = std::abs(std::sin(t * 2 * glm::pi<float>()));
             p[UpperArmL].z = -165 + 10 * j;
             p[UpperArmR].z = 165 - 10 * j;
             p[LowerArmL].z = -10;
             p[LowerArmR].z = 10;
             p[Head].x = -12;
             p[UpperLegL].x = -25 * (1 - j);
             p[UpperLegR].x = -25 * (1 - j);
             p[LowerLegL].x = 50 * (1 - j);
             p[LowerLegR].x = 50 * (1 - j);
             p.hips.y = 0.18f * j - 0.08f * (1 - j);
         }},
        {"Cheer2", 1.2f,
         [](Pose& p, float t) {
             const float pump = 0.5f + 0.5f * std::sin(t * 3 * kTau);
             p[UpperArmR].z = 150 + 20 * pump;
             p[LowerArmR].x = -40 - 50 * pump;
             p[UpperArmL].x = -40;
             p[LowerArmL].x = -100;
             RelaxedArms(p, 12);
             p[Spine].z = -6;
             p[Head].x = -10;
         }},
        {"Curl", 1.0f,
         [](Pose& p, float t) {
             // Two repetitions per clip: c is 0 at t = 0, 0.5 and 1, and 1 at t = 0.25 and 0.75,
             // with a smooth turn at both ends.
             const float c = 0.5f - 0.5f * std::cos(t * 2 * kTau);
             p[UpperArmL].x = -10;
             p[UpperArmR].x = -10;
             p[LowerArmL].x = -20 - 120 * c;
             p[LowerArmR].x = -20 - 120 * c;
             p[Chest].x = -5 * c;
             RelaxedArms(p, 12);
         }},
        {"BenchPress", 1.0f,
         [](Pose& p, float t) {
             // Lying on the back (the hips turned 80 degrees back), pushing up.
             const float c = 0.5f - 0.5f * std::cos(t * 2 * kTau);
             p[Hips].x = -80;
             p.hips = glm::vec3(0, -0.72f, -0.25f);
             p[UpperLegL].x = -70;
             p[UpperLegR].x = -70;
             p[LowerLegL].x = 80;
             p[LowerLegR].x = 80;
             p[UpperArmL].x = -60 - 30 * c;
             p[UpperArmR].x = -60 - 30 * c;
             p[UpperArmL].z = -50 + 40 * c;
             p[UpperArmR].z = 50 - 40 * c;
             p[LowerArmL].x = -70 * (1 - c);
             p[LowerArmR].x = -70 * (1 - c);
         }},
        {"Squat", 1.0f,
         [](Pose& p, float t) {
             const float d = 0.5f - 0.5f * std::cos(t * 2 * kTau);
             p[UpperLegL].x = -85 * d;
             p[UpperLegR].x = -85 * d;
             p[LowerLegL].x = 110 * d;
             p[LowerLegR].x = 110 * d;
             // The leg pitches cancel at every depth (-85 + 110 - 25 = 0), which keeps the foot
             // level while the hips sink.
             p[FootL].x = -25 * d;
             p[FootR].x = -25 * d;
             p[Spine].x = 25 * d;
             p[UpperArmL].x = -80 * d;
             p[UpperArmR].x = -80 * d;
             p.hips.y = -0.3f * d;
             p.hips.z = -0.1f * d;
             RelaxedArms(p, 10);
         }},
        {"Crunch", 1.0f,
         [](Pose& p, float t) {
             // Sitting on the carpet, knees up, curling the trunk forward.
             const float c = 0.5f - 0.5f * std::cos(t * 2 * kTau);
             p[Hips].x = -60 + 10 * c;
             p.hips = glm::vec3(0, -0.8f, -0.1f);
             p[Spine].x = 15 + 30 * c;
             p[Chest].x = 10 * c;
             p[UpperLegL].x = -40;
             p[UpperLegR].x = -40;
             p[LowerLegL].x = 110;
             p[LowerLegR].x = 110;
             p[UpperArmL].x = -150;
             p[UpperArmR].x = -150;
             p[LowerArmL].x = -120;
             p[LowerArmR].x = -120;
         }},
    };
    const std::size_t joints = figure.joints.size();
    std::vector<SampledClip> clips;
    for (const ClipDef& d : defs) {
        SampledClip c;
        c.name = d.name;
        c.rotations.assign(joints, {});
        // This counts intervals, not keys: 0.7 s gives 21 intervals and 22 keys, both ends
        // included. A duration must round to at least one interval, or t becomes 0 / 0.
        const int keys = static_cast<int>(std::round(d.duration * 30.0f));
        for (int k = 0; k <= keys; ++k) {
            const float t = static_cast<float>(k) / static_cast<float>(keys);
            // A fresh pose for each key matters because RelaxedArms accumulates.
            Pose p(joints);
            d.pose(p, t);
            c.times.push_back(t * d.duration);
            for (std::size_t j = 0; j < joints; ++j)
                c.rotations[j].push_back(engine::QuatFromEuler(p.euler[j]));
            c.hipsOffset.push_back(p.hips);
        }
        clips.push_back(std::move(c));
    }
    return clips;
}

// Parents must come before their children in figure.joints, because each child reads its parent's
// finished position and rotation. The key must be below the clip's key count.
std::vector<glm::vec3> JointPositions(const Figure& figure, const SampledClip& clip,
                                      std::size_t key) {
    const std::size_t n = figure.joints.size();
    std::vector<glm::vec3> pos(n);
    std::vector<glm::quat> rot(n);
    for (std::size_t j = 0; j < n; ++j) {
        const FigureJoint& joint = figure.joints[j];
        const glm::quat local = clip.rotations[j][key];
        if (joint.parent < 0) {
            // Only a joint without a parent takes the hips offset; the rest inherit it through
            // their parent's position.
            pos[j] = joint.position + clip.hipsOffset[key];
            rot[j] = local;
            continue;
        }
        const auto p = static_cast<std::size_t>(joint.parent);
        // The bone is the difference of the two rest positions, turned by the parent's accumulated
        // rotation. With a parent at (0, 1, 0) turned 90 degrees about x, a child resting at (0,
        // 0.5, 0) lands at (0, 1, -0.5).
        pos[j] = pos[p] + rot[p] * (joint.position - figure.joints[p].position);
        // The order matters: the local turn applies first, then the parent's.
        rot[j] = rot[p] * local;
    }
    return pos;
}

}  // namespace flexrun::tools
