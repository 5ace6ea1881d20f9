#include "tools/models/Figure.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "tools/models/Joints.h"

namespace flexrun::tools {
namespace {

constexpr float kPi = glm::pi<float>();


float Gauss(float x, float sigma) {
    return std::exp(-(x * x) / (2 * sigma * sigma));
}
float Smooth(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// A surface of rings x segments vertices from f(t, theta), t in [0, 1] along, theta around;
// optional caps closing the first and last ring at a pole.
using SurfaceFn = std::function<FigureVertex(float t, float theta)>;

void AddSurface(FigurePart& part, int rings, int segments, const SurfaceFn& f, glm::vec4 uvRect,
                bool capStart, bool capEnd) {
    const auto base = static_cast<std::uint32_t>(part.vertices.size());
    for (int r = 0; r <= rings; ++r)
        for (int s = 0; s <= segments; ++s) {
            const float t = static_cast<float>(r) / rings;
            const float th = 2 * kPi * static_cast<float>(s) / segments;
            FigureVertex v = f(t, th);
            // Kept a little inside the region, so filtered tint samples never reach a neighbour.
            const glm::vec4 in = uvRect + glm::vec4(0.02f, 0.02f, -0.02f, -0.02f);
            v.uv = {in.x + (in.z - in.x) * static_cast<float>(s) / segments,
                    in.y + (in.w - in.y) * t};
            part.vertices.push_back(v);
        }
    const auto row = static_cast<std::uint32_t>(segments + 1);
    const auto tri = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const auto& va = part.vertices[a];
        const auto& vb = part.vertices[b];
        const auto& vc = part.vertices[c];
        const glm::vec3 n = glm::cross(vb.position - va.position, vc.position - va.position);
        if (glm::dot(n, va.normal + vb.normal + vc.normal) < 0) std::swap(b, c);
        part.indices.insert(part.indices.end(), {a, b, c});
    };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const std::uint32_t a =
                base + static_cast<std::uint32_t>(r) * row + static_cast<std::uint32_t>(s);
            tri(a, a + row, a + row + 1);
            tri(a, a + row + 1, a + 1);
        }
    const auto cap = [&](int ring, float dir) {
        FigureVertex pole{};
        glm::vec3 centre(0.0f), normal(0.0f);
        const std::uint32_t first = base + static_cast<std::uint32_t>(ring) * row;
        for (int s = 0; s < segments; ++s)
            centre += part.vertices[first + static_cast<std::uint32_t>(s)].position;
        centre /= static_cast<float>(segments);
        pole = part.vertices[first];
        const glm::vec3 axis =
            glm::normalize(part.vertices[base + row * static_cast<std::uint32_t>(rings)].position -
                           part.vertices[base].position + glm::vec3(0, 1e-6f, 0));
        pole.position = centre + axis * dir * 0.015f;
        pole.normal = axis * dir;
        glm::vec3 d[4] = {};
        for (int k = 0; k < 4; ++k) {
            for (int s = 0; s < segments; ++s)
                d[k] += part.vertices[first + static_cast<std::uint32_t>(s)]
                            .deltas[static_cast<std::size_t>(k)];
            pole.deltas[static_cast<std::size_t>(k)] = d[k] / static_cast<float>(segments);
        }
        (void)normal;
        const auto p = static_cast<std::uint32_t>(part.vertices.size());
        part.vertices.push_back(pole);
        for (int s = 0; s < segments; ++s)
            tri(p, first + static_cast<std::uint32_t>(s),
                first + static_cast<std::uint32_t>(s) + 1);
    };
    if (capStart) cap(0, -1.0f);
    if (capEnd) cap(rings, 1.0f);
}

// Frame of a limb: side points to +x, front to +z, both perpendicular to the axis.
void Frame(const glm::vec3& axis, glm::vec3& side, glm::vec3& front) {
    side = glm::normalize(glm::cross(axis, glm::vec3(0, 0, 1)));
    if (side.x < 0) side = -side;
    front = glm::normalize(glm::cross(side, axis));
    if (front.z < 0) front = -front;
}

// Bone weights of a limb segment of bone `bone`: blended half-way into its parent near the
// start and into its child near the end, so joints bend smoothly.
void LimbWeights(FigureVertex& v, float t, int parent, int bone, int child) {
    const float wp = t < 0.2f ? 0.5f * (1 - t / 0.2f) : 0.0f;
    const float wc = child >= 0 && t > 0.8f ? 0.5f * (t - 0.8f) / 0.2f : 0.0f;
    v.joints = {static_cast<std::uint16_t>(bone), static_cast<std::uint16_t>(parent),
                static_cast<std::uint16_t>(child < 0 ? bone : child), 0};
    v.weights = {1 - wp - wc, wp, wc, 0};
}

// A limb between two points with a radius profile; `muscle` gives the radial growth at full
// weight for (t, theta), added to shape `shape`.
void Limb(FigurePart& part, glm::vec3 p0, glm::vec3 p1, int rings, int segments,
          std::function<float(float, float)> radius, int shape,
          std::function<float(float, float)> muscle, int parent, int bone, int child, Region region,
          float extra = 0.0f, float tFrom = 0.0f, float tTo = 1.0f, bool caps = true) {
    glm::vec3 side, front;
    const glm::vec3 axis = glm::normalize(p1 - p0);
    Frame(axis, side, front);
    AddSurface(
        part, rings, segments,
        [&](float tt, float th) {
            const float t = tFrom + (tTo - tFrom) * tt;
            FigureVertex v;
            const glm::vec3 dir = side * std::cos(th) + front * std::sin(th);
            const float r = radius(t, th) + extra;
            v.position = glm::mix(p0, p1, t) + dir * r;
            v.normal = dir;
            if (shape >= 0) v.deltas[static_cast<std::size_t>(shape)] = dir * muscle(t, th);
            LimbWeights(v, t, parent, bone, child);
            return v;
        },
        RegionRect(region), caps, caps);
}

// The torso's weights follow its height: Hips, Spine, Chest and Neck blend linearly.
void TorsoWeights(FigureVertex& v, float y, const std::vector<FigureJoint>& joints) {
    const int chain[4] = {Hips, Spine, Chest, Neck};
    for (int i = 0; i < 3; ++i) {
        const float y0 = joints[static_cast<std::size_t>(chain[i])].position.y;
        const float y1 = joints[static_cast<std::size_t>(chain[i + 1])].position.y;
        if (y <= y1 || i == 2) {
            const float w = std::clamp((y - y0) / (y1 - y0), 0.0f, 1.0f);
            v.joints = {static_cast<std::uint16_t>(chain[i]),
                        static_cast<std::uint16_t>(chain[i + 1]), 0, 0};
            v.weights = {1 - w, w, 0, 0};
            return;
        }
    }
}

}  // namespace

glm::vec4 RegionRect(Region r) {
    switch (r) {
        case Region::Arm:
            return {0.0f, 0.0f, 0.5f, 1.0f / 3};
        case Region::Chest:
            return {0.5f, 0.0f, 1.0f, 1.0f / 3};
        case Region::Abs:
            return {0.0f, 1.0f / 3, 0.5f, 2.0f / 3};
        case Region::Leg:
            return {0.5f, 1.0f / 3, 1.0f, 2.0f / 3};
        case Region::Other:
            return {0.0f, 2.0f / 3, 1.0f, 1.0f};
    }
    return {0, 0, 1, 1};
}

std::size_t Figure::triangleCount() const {
    std::size_t n = 0;
    for (const auto& p : parts) n += p.indices.size() / 3;
    return n;
}

Figure Figure::Build(Physique physique) {
    const bool female = physique == Physique::Female;
    // Proportions: x of the shoulder joints and of the hip joints, torso half-widths at the
    // hips, waist and shoulders, and a scale of the limbs' thickness.
    const float shoulderX = female ? 0.205f : 0.235f;
    const float legX = female ? 0.105f : 0.1f;
    const float hipsRx = female ? 0.17f : 0.155f, waistRx = female ? 0.122f : 0.14f;
    const float shouldersRx = female ? 0.16f : 0.19f;
    const float limb = female ? 0.9f : 1.0f;
    Figure f;
    f.joints = {
        {"Hips", -1, {0, 0.95f, 0}},
        {"Spine", Hips, {0, 1.13f, 0}},
        {"Chest", Spine, {0, 1.33f, 0}},
        {"Neck", Chest, {0, 1.55f, 0}},
        {"Head", Neck, {0, 1.64f, 0}},
        {"UpperArm.L", Chest, {-shoulderX, 1.47f, 0}},
        {"LowerArm.L", UpperArmL, {-shoulderX - 0.035f, 1.2f, 0}},
        {"Hand.L", LowerArmL, {-shoulderX - 0.055f, 0.96f, 0.01f}},
        {"UpperArm.R", Chest, {shoulderX, 1.47f, 0}},
        {"LowerArm.R", UpperArmR, {shoulderX + 0.035f, 1.2f, 0}},
        {"Hand.R", LowerArmR, {shoulderX + 0.055f, 0.96f, 0.01f}},
        {"UpperLeg.L", Hips, {-legX, 0.9f, 0}},
        {"LowerLeg.L", UpperLegL, {-legX - 0.01f, 0.5f, 0}},
        {"Foot.L", LowerLegL, {-legX - 0.01f, 0.1f, 0}},
        {"UpperLeg.R", Hips, {legX, 0.9f, 0}},
        {"LowerLeg.R", UpperLegR, {legX + 0.01f, 0.5f, 0}},
        {"Foot.R", LowerLegR, {legX + 0.01f, 0.1f, 0}},
    };
    const auto P = [&](int j) { return f.joints[static_cast<std::size_t>(j)].position; };
    FigurePart& skin = f.parts[0];
    FigurePart& clothes = f.parts[1];
    FigurePart& dark = f.parts[2];

    // Torso, in three bands so that chest and abs have their own texture regions.
    const auto torsoRx = [=](float y) {
        if (y < 1.1f) return glm::mix(hipsRx, waistRx, Smooth(0.88f, 1.1f, y));
        if (y < 1.4f) return glm::mix(waistRx, shouldersRx, Smooth(1.1f, 1.4f, y));
        return glm::mix(shouldersRx, 0.07f, Smooth(1.48f, 1.6f, y));
    };
    const auto torsoRz = [](float y) {
        // A soft belly at 1.06 and the chest's depth at 1.36, tapering into the neck.
        return (0.104f + 0.02f * Gauss(y - 1.06f, 0.07f) + 0.008f * Gauss(y - 1.36f, 0.08f)) *
               (1 - 0.38f * Smooth(1.45f, 1.6f, y));
    };
    // The female bust, part of the base shape (the chest shape adds muscle beneath it).
    const auto bust = [=](float x, float y, float s) {
        if (!female) return 0.0f;
        return 0.05f * (Gauss(x - 0.068f, 0.05f) + Gauss(x + 0.068f, 0.05f)) *
               Gauss(y - 1.33f, 0.055f) * Smooth(0.1f, 0.6f, s);
    };
    // One torso vertex at height y and angle th, `grow` outside the skin (for clothes).
    const auto torsoVertex = [&](float y, float th, float grow) {
        FigureVertex v;
        const float c = std::cos(th), s = std::sin(th);
        const float rx = torsoRx(y) + grow, rz = torsoRz(y) + grow;
        v.position = {c * rx, y, s * rz};
        v.position.z += bust(v.position.x, y, s);
        v.normal = glm::normalize(glm::vec3(c / rx, 0, s / rz));
        const float x = v.position.x;
        const float frontness = std::max(s, 0.0f);
        // Chest: two pectoral bumps and a much wider upper chest and back (a V shape).
        const float pecs = (Gauss(x - 0.085f, 0.06f) + Gauss(x + 0.085f, 0.06f)) *
                           Gauss(y - 1.37f, 0.055f) * Smooth(0.1f, 0.5f, s);
        // Each shape stays inside its own band (and so its texture region).
        const float chestBand = Smooth(1.27f, 1.33f, y);
        v.deltas[1] = (glm::vec3(0, -0.012f * pecs, 0.09f * pecs) +
                       glm::vec3(c * 0.055f, 0, s * 0.02f) * Gauss(y - 1.41f, 0.07f)) *
                      chestBand;
        // Abs: belly pulled in, a narrower waist and six raised pads.
        const float band = Smooth(0.99f, 1.04f, y) * (1 - Smooth(1.21f, 1.27f, y));
        float pads = 0;
        for (float px : {-0.038f, 0.038f})
            for (float py : {1.04f, 1.115f, 1.19f})
                pads += Gauss(x - px, 0.017f) * Gauss(y - py, 0.022f);
        v.deltas[2] = glm::vec3(-c * 0.034f * band, 0,
                                (-0.036f * frontness + 0.03f * pads * frontness) * band);
        TorsoWeights(v, y, f.joints);
        return v;
    };
    const auto torso = [&](FigurePart& part, float y0, float y1, Region region, int rings,
                           float grow) {
        AddSurface(
            part, rings, 18,
            [&, y0, y1, grow](float t, float th) {
                return torsoVertex(glm::mix(y0, y1, t), th, grow);
            },
            RegionRect(region), false, false);
    };
    torso(skin, 0.88f, 0.99f, Region::Other, 2, 0.0f);
    torso(skin, 0.99f, 1.27f, Region::Abs, 6, 0.0f);
    torso(skin, 1.27f, 1.6f, Region::Chest, 6, 0.0f);
    // The female's sports top over the chest, following the chest shape.
    if (female) torso(clothes, 1.22f, 1.47f, Region::Other, 4, 0.012f);

    // Thighs: a thin base; the shape grows them mostly outwards and forwards (inwards less,
    // so the two thighs do not swallow each other).
    const float thighTop = 0.088f * limb;
    const auto thighR = [=](float t, float) { return glm::mix(thighTop, 0.062f * limb, t); };
    const auto thighM = [](float inwardSign) {
        return [inwardSign](float t, float th) {
            const float inward = std::max(inwardSign * std::cos(th), 0.0f);
            return (0.085f * Gauss(t - 0.45f, 0.3f) * (0.75f + 0.25f * std::max(std::sin(th), 0.0f)) +
                    0.018f) *
                   (1 - 0.6f * inward);
        };
    };
    // Shorts: a band round the hips, wide enough at the bottom to take the tops of both thighs
    // (so no gap opens at the hips, whatever the leg shape), closed below.
    const float cover = legX + thighTop + 0.012f;
    const float thighGrowth = 0.085f * Gauss(0.45f, 0.3f) + 0.018f;
    AddSurface(
        clothes, 4, 18,
        [&](float t, float th) {
            const float y = glm::mix(0.8f, 1.0f, t);
            const float c = std::cos(th), s = std::sin(th);
            const float hip = 1 - Smooth(0.9f, 1.0f, y);
            // The waistband hugs the skin at its top edge, so no slit opens between them.
            const float gap = glm::mix(0.014f, 0.001f, Smooth(0.95f, 1.0f, y));
            const float rx = std::max(torsoRx(y), cover * hip) + gap;
            const float rz = torsoRz(y) + gap;
            FigureVertex v;
            v.position = {c * rx, y, s * rz};
            v.normal = glm::normalize(glm::vec3(c / rx, 0, s / rz));
            v.deltas[3] = glm::vec3(c * (thighGrowth + 0.005f) * hip, 0, s * 0.02f * hip);
            v.deltas[2] = torsoVertex(y, th, 0.0f).deltas[2];  // follows the waist in
            TorsoWeights(v, y, f.joints);
            return v;
        },
        RegionRect(Region::Other), true, false);

    // Neck and head.
    Limb(
        skin, P(Neck) - glm::vec3(0, 0.04f, 0), P(Head) + glm::vec3(0, 0.04f, 0), 2, 12,
        [=](float, float) { return 0.055f * limb; }, -1, nullptr, Chest, Neck, Head,
        Region::Other, 0.0f, 0.0f, 1.0f, false);
    const glm::vec3 headC = P(Head) + glm::vec3(0, 0.1f, 0.01f);
    const auto sphere = [&](FigurePart& part, glm::vec3 c, glm::vec3 r, int joint, int rings,
                            int segs, float phiMax, Region region, int shape = -1,
                            float grow = 0.0f) {
        AddSurface(
            part, rings, segs,
            [&, c, r, joint, phiMax, shape, grow](float t, float th) {
                FigureVertex v;
                const float phi = t * phiMax;
                const glm::vec3 n(std::sin(phi) * std::cos(th), std::cos(phi),
                                  std::sin(phi) * std::sin(th));
                v.position = c + n * r;
                v.normal = glm::normalize(n / r);
                v.joints = {static_cast<std::uint16_t>(joint), 0, 0, 0};
                v.weights = {1, 0, 0, 0};
                if (shape >= 0) v.deltas[static_cast<std::size_t>(shape)] = v.normal * grow;
                return v;
            },
            RegionRect(region), false, false);
    };
    sphere(skin, headC, {0.13f, 0.15f, 0.14f}, Head, 8, 14, kPi, Region::Other);
    // Hair: a cap over the top and the back of the head; the female's reaches lower and ties
    // into a ponytail.
    sphere(dark, headC + glm::vec3(0, 0.01f, -0.008f), {0.133f, 0.152f, 0.142f}, Head, 4, 14,
           kPi * (female ? 0.46f : 0.36f), Region::Other);
    if (female)
        sphere(dark, headC + glm::vec3(0, -0.06f, -0.16f), {0.05f, 0.12f, 0.055f}, Head, 4, 8,
               kPi, Region::Other);
    // Eyes.
    for (float ex : {-0.045f, 0.045f})
        sphere(dark, headC + glm::vec3(ex, 0.01f, 0.122f), glm::vec3(0.02f, 0.026f, 0.014f), Head,
               3, 6, kPi, Region::Other);

    // Arms: a thin base; the shape adds biceps, shoulders and forearms, mostly outwards.
    for (int side = 0; side < 2; ++side) {
        const int ua = side == 0 ? UpperArmL : UpperArmR;
        const int la = ua + 1, hand = ua + 2;
        const float out = side == 0 ? -1.0f : 1.0f;  // x of the arm's outer side
        Limb(
            skin, P(ua) + glm::vec3(0, 0.05f, 0), P(la), 6, 12,
            [=](float t, float) { return glm::mix(0.052f, 0.046f, t) * limb; }, 0,
            [out](float t, float th) {
                const float inward = std::max(-out * std::cos(th), 0.0f);
                const float biceps = Gauss(t - 0.45f, 0.2f) *
                                     (0.75f + 0.25f * std::max(std::sin(th), 0.0f)) *
                                     (1 - 0.5f * inward);
                const float deltoid = Gauss(t - 0.08f, 0.12f) * (1 - 0.6f * inward);
                return 0.07f * biceps + 0.05f * deltoid;
            },
            Chest, ua, la, Region::Arm);
        // The shoulder: a ball joining arm and torso, which the arm shape swells (deltoid).
        sphere(skin, P(ua) + glm::vec3(-0.012f * out, 0.02f, 0),
               glm::vec3(0.074f, 0.072f, 0.07f) * limb, ua, 5, 10, kPi, Region::Arm, 0, 0.045f);
        Limb(
            skin, P(la), P(hand), 5, 10,
            [=](float t, float) { return glm::mix(0.046f, 0.036f, t) * limb; }, 0,
            [](float t, float) { return 0.032f * Gauss(t - 0.3f, 0.2f); }, ua, la, hand,
            Region::Arm);
        sphere(skin, P(hand) + glm::vec3(0, -0.05f, 0.005f), glm::vec3(0.05f, 0.065f, 0.058f) * limb,
               hand, 4, 8, kPi, Region::Other);
    }
    // Legs: thighs and calves grow with the shape; the shorts cover the top of the thighs.
    for (int side = 0; side < 2; ++side) {
        const int ul = side == 0 ? UpperLegL : UpperLegR;
        const int ll = ul + 1, foot = ul + 2;
        const float inwardSign = side == 0 ? 1.0f : -1.0f;  // +x points inwards on the left
        Limb(skin, P(ul), P(ll), 6, 12, thighR, 3, thighM(inwardSign), Hips, ul, ll, Region::Leg);
        Limb(clothes, P(ul), P(ll), 3, 12, thighR, 3, thighM(inwardSign), Hips, ul, ll,
             Region::Other, 0.013f, 0.0f, 0.48f, false);
        Limb(
            skin, P(ll), P(foot), 5, 12,
            [=](float t, float) { return glm::mix(0.064f, 0.044f, t) * limb; }, 3,
            [](float t, float th) {
                return 0.05f * Gauss(t - 0.28f, 0.2f) *
                       (0.5f + 0.5f * std::max(-std::sin(th), 0.0f));
            },
            ul, ll, foot, Region::Leg, 0.0f, 0.0f, 1.0f, false);
        // Shoe: a rounded box as a squashed sphere, in front of the ankle.
        sphere(dark, P(foot) + glm::vec3(0, -0.045f, 0.045f), glm::vec3(0.062f, 0.055f, 0.12f) * limb,
               foot, 4, 10, kPi, Region::Other);
    }
    return f;
}

}  // namespace flexrun::tools
