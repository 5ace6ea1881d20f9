/*
 * Decides whether two placed shapes overlap and, on a hit, gives one contact point and a unit
 * normal from b towards a. TestOverlap picks a routine by the two kinds: spheres and capsules
 * reduce to a pair of closest points compared by SpherePoints, a capsule against a box to one
 * sphere at the best point of its segment, and two boxes to a separating-axis test. Orders without
 * a routine of their own are tested swapped and have their normal negated by Flip. Nothing is kept
 * between calls, and a miss leaves the output untouched.
 */
#include "engine/physics/Overlap.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

namespace engine::physics {
namespace {

constexpr float kEpsilon = 1e-6f;

// Works on the squared length, so a vector of length 1e-6 or less gives the fallback instead of a
// division by almost zero.
glm::vec3 SafeNormal(const glm::vec3& v, const glm::vec3& fallback) {
    const float len2 = glm::dot(v, v);
    return len2 > kEpsilon * kEpsilon ? v / std::sqrt(len2) : fallback;
}

bool SpherePoints(const glm::vec3& ca, float ra, const glm::vec3& cb, float rb, Overlap& out) {
    const glm::vec3 d = ca - cb;
    const float r = ra + rb;
    // Comparing squares avoids a root, and the strict test makes touching count: radii 1 and 1
    // with centres 2 apart give 4 > 4, which is false, so they hit.
    if (glm::dot(d, d) > r * r) return false;
    // Coincident centres have no direction between them, so world up stands in.
    out.normal = SafeNormal(d, glm::vec3(0, 1, 0));
    // Halfway between the two surfaces along the line of centres.
    out.point = ((ca - out.normal * ra) + (cb + out.normal * rb)) * 0.5f;
    return true;
}

glm::vec3 ClosestOnSegment(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // A capsule without a straight part has equal ends; returning one of them avoids dividing by
    // zero.
    if (len2 <= kEpsilon) return a;
    const float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
    return a + ab * t;
}

// Closest points between segments p1q1 and p2q2 (the classic clamped solution).
void ClosestBetweenSegments(const glm::vec3& p1, const glm::vec3& q1, const glm::vec3& p2,
                            const glm::vec3& q2, glm::vec3& c1, glm::vec3& c2) {
    const glm::vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    // Both segments may shrink to points, so each zero length is handled before anything divides
    // by a or e. For crossed segments from (0,-2,0) to (0,2,0) and (-2,0,0.5) to (2,0,0.5), a = e
    // = 16, b = 0, c = -8 and f = 8, giving s = t = 0.5 and closest points 0.5 apart.
    const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    float s = 0.0f, t = 0.0f;
    if (a <= kEpsilon && e <= kEpsilon) {
        c1 = p1;
        c2 = p2;
        return;
    }
    if (a <= kEpsilon) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= kEpsilon) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2);
            const float denom = a * e - b * b;
            // A denominator near zero means parallel segments, where many pairs are equally close;
            // s = 0 picks one and t follows from it.
            s = denom > kEpsilon ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // When t leaves the segment it is pinned to that end, and s has to be solved again for
            // the pinned point, or the pair would no longer be the closest.
            if (t < 0.0f) {
                t = 0.0f;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
}

void CapsuleEnds(const WorldShape& c, glm::vec3& a, glm::vec3& b) {
    a = c.center - c.axis * c.halfSegment;
    b = c.center + c.axis * c.halfSegment;
}

// The point of the box closest to p (p itself when inside), in world space.
glm::vec3 ClosestOnBox(const WorldShape& box, const glm::vec3& p) {
    // In the box's own frame the closest point is a clamp per axis; the result is then turned back
    // to world space.
    const glm::vec3 local = glm::inverse(box.rotation) * (p - box.center);
    return box.center + box.rotation * glm::clamp(local, -box.halfExtents, box.halfExtents);
}

// Box against a sphere of radius r at c; the normal points from the box towards the sphere.
bool BoxSphere(const WorldShape& box, const glm::vec3& c, float r, Overlap& out) {
    const glm::vec3 local = glm::inverse(box.rotation) * (c - box.center);
    const glm::vec3 clamped = glm::clamp(local, -box.halfExtents, box.halfExtents);
    const glm::vec3 d = local - clamped;
    const float dist2 = glm::dot(d, d);
    if (dist2 > r * r) return false;
    glm::vec3 localNormal;  // from the box towards the sphere
    if (dist2 > kEpsilon * kEpsilon) {
        localNormal = d / std::sqrt(dist2);
        out.point = box.center + box.rotation * clamped;
    } else {
        // The centre is inside: push out through the nearest face.
        const glm::vec3 depth = box.halfExtents - glm::abs(local);
        // Ties keep the earlier axis. With half extents of 1 and a local centre of (0.2, 0, 0) the
        // depths are 0.8, 1 and 1, so the normal is +x.
        int axis = 0;
        if (depth.y < depth[axis]) axis = 1;
        if (depth.z < depth[axis]) axis = 2;
        localNormal = glm::vec3(0.0f);
        localNormal[axis] = local[axis] < 0.0f ? -1.0f : 1.0f;
        out.point = c;
    }
    out.normal = box.rotation * localNormal;
    return true;
}

// Capsule segment against a box: the distance from a point of the segment to the box is convex
// along the segment, so a golden-section search finds the segment's closest point.
bool BoxCapsule(const WorldShape& box, const WorldShape& capsule, Overlap& out) {
    glm::vec3 a, b;
    CapsuleEnds(capsule, a, b);
    auto distance2 = [&](float t) {
        const glm::vec3 p = a + (b - a) * t;
        const glm::vec3 q = ClosestOnBox(box, p);
        return glm::dot(p - q, p - q);
    };
    float lo = 0.0f, hi = 1.0f;
    // With this ratio one of the two samples can be reused after each cut, so a round costs one
    // new distance. After 28 rounds the interval is about 1.4e-6 of the segment.
    constexpr float kRatio = 0.618034f;
    float x1 = hi - kRatio * (hi - lo), x2 = lo + kRatio * (hi - lo);
    float f1 = distance2(x1), f2 = distance2(x2);
    for (int i = 0; i < 28; ++i) {
        if (f1 <= f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - kRatio * (hi - lo);
            f1 = distance2(x1);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + kRatio * (hi - lo);
            f2 = distance2(x2);
        }
    }
    float t = (lo + hi) * 0.5f;
    // The ends are where a clamped minimum most often lies; check them exactly.
    if (distance2(0.0f) <= distance2(t)) t = 0.0f;
    if (distance2(1.0f) < distance2(t)) t = 1.0f;
    // From the closest point on, the capsule acts as a sphere, so the normal runs from the box
    // towards the capsule.
    return BoxSphere(box, a + (b - a) * t, capsule.radius, out);
}

// Separating-axis test of two oriented boxes; the normal is the axis of least penetration.
bool BoxBox(const WorldShape& a, const WorldShape& b, Overlap& out) {
    const glm::mat3 ra = glm::mat3_cast(a.rotation), rb = glm::mat3_cast(b.rotation);
    const glm::vec3 d = b.center - a.center;
    float best = 1e30f;
    glm::vec3 bestAxis(0, 1, 0);
    auto test = [&](glm::vec3 axis) {
        const float len2 = glm::dot(axis, axis);
        if (len2 < 1e-8f) return true;  // parallel edges: covered by the face axes
        axis /= std::sqrt(len2);
        float pa = 0.0f, pb = 0.0f;
        // Adds up how far each box reaches from its centre along the axis: every half extent
        // weighted by how closely its direction follows the axis.
        for (int i = 0; i < 3; ++i) {
            pa += a.halfExtents[i] * std::abs(glm::dot(ra[i], axis));
            pb += b.halfExtents[i] * std::abs(glm::dot(rb[i], axis));
        }
        const float dist = glm::dot(d, axis);
        const float overlap = pa + pb - std::abs(dist);
        // One axis with a gap proves the boxes apart, and the callers stop there. A zero overlap
        // is not a gap, so touching boxes hit.
        if (overlap < 0.0f) return false;
        // The strict comparison keeps the axis tested first on a tie, so a face axis wins over an
        // equal edge axis. For unit half extents and b 1.9 above a, the y overlap is 0.1 against 2
        // on x and z, so the normal is -y.
        if (overlap < best) {
            best = overlap;
            bestAxis = dist > 0.0f ? -axis : axis;  // from b towards a
        }
        return true;
    };
    for (int i = 0; i < 3; ++i)
        if (!test(ra[i]) || !test(rb[i])) return false;
    // Edge against edge: two boxes can be apart although no face axis shows a gap.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (!test(glm::cross(ra[i], rb[j]))) return false;
    out.normal = bestAxis;
    out.point = (ClosestOnBox(a, b.center) + ClosestOnBox(b, a.center)) * 0.5f;
    return true;
}

bool Flip(bool hit, Overlap& out) {
    if (hit) out.normal = -out.normal;
    return hit;
}

}  // namespace

void WorldShape::Bounds(glm::vec3& lo, glm::vec3& hi) const {
    glm::vec3 e;
    switch (kind) {
        case Kind::Box: {
            const glm::mat3 r = glm::mat3_cast(rotation);
            // Each world axis collects the share of all three box axes. Half extents of 1 turned
            // 45 degrees about y reach 0.707 + 0.707 = 1.414 along x.
            for (int i = 0; i < 3; ++i)
                e[i] = std::abs(r[0][i]) * halfExtents.x + std::abs(r[1][i]) * halfExtents.y +
                       std::abs(r[2][i]) * halfExtents.z;
            break;
        }
        case Kind::Sphere:
            e = glm::vec3(radius);
            break;
        case Kind::Capsule:
            e = glm::abs(axis) * halfSegment + glm::vec3(radius);
            break;
    }
    lo = center - e;
    hi = center + e;
}

bool TestOverlap(const WorldShape& a, const WorldShape& b, Overlap& out) {
    using K = WorldShape::Kind;
    switch (a.kind) {
        case K::Sphere:
            switch (b.kind) {
                case K::Sphere:
                    return SpherePoints(a.center, a.radius, b.center, b.radius, out);
                case K::Capsule: {
                    glm::vec3 p, q;
                    CapsuleEnds(b, p, q);
                    // Only the point of the segment nearest to the sphere's centre matters, so the
                    // capsule becomes a sphere there.
                    return SpherePoints(a.center, a.radius, ClosestOnSegment(a.center, p, q),
                                        b.radius, out);
                }
                case K::Box:
                    return BoxSphere(b, a.center, a.radius, out);
            }
            break;
        case K::Capsule:
            switch (b.kind) {
                case K::Sphere:
                    // The swapped test has filled the output before Flip's body runs, so the
                    // normal it negates is the new one.
                    return Flip(TestOverlap(b, a, out), out);
                case K::Capsule: {
                    glm::vec3 p1, q1, p2, q2, c1, c2;
                    CapsuleEnds(a, p1, q1);
                    CapsuleEnds(b, p2, q2);
                    ClosestBetweenSegments(p1, q1, p2, q2, c1, c2);
                    return SpherePoints(c1, a.radius, c2, b.radius, out);
                }
                case K::Box:
                    return BoxCapsule(b, a, out);
            }
            break;
        case K::Box:
            switch (b.kind) {
                case K::Box:
                    return BoxBox(a, b, out);
                case K::Sphere:
                case K::Capsule:
                    return Flip(TestOverlap(b, a, out), out);
            }
            break;
    }
    return false;
}

}  // namespace engine::physics
