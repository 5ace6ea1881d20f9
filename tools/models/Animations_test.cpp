#include "tools/models/Animations.h"

#include <cmath>

#include <gtest/gtest.h>

#include "tools/models/Joints.h"

namespace flexrun::tools {
namespace {

const SampledClip& Clip(const std::vector<SampledClip>& clips, const std::string& name) {
    for (const SampledClip& c : clips)
        if (c.name == name) return c;
    throw std::runtime_error("no clip " + name);
}

// An obstacle slows the runner to 1 course point per second (2 units) and it speeds up again
// at 5 points per second squared, so it keeps moving through the barrier's place. Through
// that time the hurt clip must carry every part of the body above the barrier (its top rail
// ends at 1.01; the trigger is 0.5 deep, the runner's capsule 0.35 in radius, and the contact
// is seen up to one 0.02 s physics step late at top speed).
TEST(HurtClip, CarriesTheBodyOverTheBarrierWhileTheRunnerPassesIt) {
    for (Physique physique : {Physique::Male, Physique::Female}) {
        const Figure figure = Figure::Build(physique);
        const auto clips = BuildClips(figure);
        const SampledClip& hurt = Clip(clips, "Hurt");
        struct Part {
            int joint;
            float radius;  // flesh (and shoe) around the joint
        };
        const Part parts[] = {{Hips, 0.17f},      {Spine, 0.15f},     {UpperLegL, 0.12f},
                              {UpperLegR, 0.12f}, {LowerLegL, 0.09f}, {LowerLegR, 0.09f},
                              {FootL, 0.13f},     {FootR, 0.13f},     {HandL, 0.08f},
                              {HandR, 0.08f}};
        constexpr float kBarrierTop = 1.01f, kBarrierHalfDepth = 0.07f;
        for (float contactZ : {-0.6f, -0.42f})
            for (std::size_t key = 0; key < hurt.times.size(); ++key) {
                const float s = hurt.times[key];
                if (s < 0.1f) continue;  // the cross-fade from the run
                const float rootZ = contactZ + 2 * s + 5 * s * s;
                const auto joints = JointPositions(figure, hurt, key);
                for (const Part& part : parts) {
                    const glm::vec3 p = joints[static_cast<std::size_t>(part.joint)];
                    const float z = rootZ + p.z;
                    if (std::abs(z) > kBarrierHalfDepth + part.radius) continue;
                    EXPECT_GT(p.y - part.radius, kBarrierTop)
                        << figure.joints[static_cast<std::size_t>(part.joint)].name << " at "
                        << s << " s (contact at " << contactZ << ")";
                }
            }
    }
}

// Loops end where they begin, so they repeat without a jump.
TEST(Clips, LoopsEndWhereTheyBegin) {
    const Figure figure = Figure::Build(Physique::Male);
    for (const SampledClip& clip : BuildClips(figure)) {
        if (clip.name != "Idle" && clip.name != "Run" && clip.name != "Dance") continue;
        const auto first = JointPositions(figure, clip, 0);
        const auto last = JointPositions(figure, clip, clip.times.size() - 1);
        for (std::size_t j = 0; j < first.size(); ++j)
            EXPECT_LT(glm::length(first[j] - last[j]), 1e-3f) << clip.name << " " << j;
    }
}

}  // namespace
}  // namespace flexrun::tools
