/*
 * Dresses a course's spline with grass, shoulders, striped rails and roadside props, built as
 * coloured box meshes in chunks. Once enabled it listens for the spline's rebuilds, and each one
 * clears the earlier meshes and prop list and lays everything out anew. Refresh walks the spline
 * chunk by chunk: road edging first, then prop slots on both sides, where a candidate is drawn,
 * tested against the road and the props already kept, and painted if it fits. One Dice, seeded at
 * the start of a Refresh, supplies both placement and painting, so the order and number of draws
 * decide the whole result.
 */
#include "game/course/CourseScenery.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include <glm/geometric.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene/GameObject.h"
#include "engine/spline/Spline.h"
#include "game/course/BoxMeshBuilder.h"
#include "game/course/MeshChunks.h"

namespace {

const engine::ComponentRegistrar<CourseScenery> registrar(
    "CourseScenery", [](CourseScenery& c, engine::FieldReader& r) {
        r.Read("spline", c.spline)
            .Read("material", c.material)
            .Read("roadHalfWidth", c.roadHalfWidth)
            .Read("shoulderWidth", c.shoulderWidth)
            .Read("railWidth", c.railWidth)
            .Read("railHeight", c.railHeight)
            .Read("groundHeight", c.groundHeight)
            .Read("chunkLength", c.chunkLength)
            .Read("propSpacing", c.propSpacing)
            .Read("seed", c.seed)
            .Read("groundColor", c.groundColor)
            .Read("shoulderColor", c.shoulderColor)
            .Read("kerbColor", c.kerbColor)
            .Read("kerbAltColor", c.kerbAltColor);
    });

// Chunk names must start with this, since Refresh passes the same prefix to drop the earlier
// chunks.
constexpr const char* kChunkPrefix = "Scenery ";
constexpr float kSegment = 2.0f;  // length of one kerb block
constexpr float kGroundMargin = 260.0f;  // the grass reaches past the fog on every side

using Kind = CourseScenery::PropKind;

// A small generator of our own, so the same course gets the same scenery everywhere
// (the standard distributions differ between libraries).
class Dice {
public:
    // The multiplier spreads neighbouring seeds apart. The added 1 gives seed 0 the state 1; a
    // zero state would stay zero through all three shifts.
    explicit Dice(std::uint32_t seed) : state_(seed * 2654435761u + 1u) {}
    std::uint32_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    // Keeps the top 24 bits, which a float holds exactly, and scales them by 2 to the power -24 to
    // a fraction from 0 up to but not including 1. A draw of 0x80000000 becomes 0.5, so Range(8,
    // 16) gives 12.
    float Range(float lo, float hi) {
        return lo + (hi - lo) * static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f);
    }
    template <class T, std::size_t N>
    const T& Pick(const T (&items)[N]) {
        return items[Next() % N];
    }

private:
    std::uint32_t state_;
};

struct Frame {
    glm::vec3 position, right, forward;
};

// Flattens the tangent, so right and forward stay horizontal unit vectors on a slope while
// position keeps the road's height. A forward of (0, 0, 1) gives right (1, 0, 0).
Frame FrameAt(const engine::Spline& spline, float distance) {
    const engine::SplineSample s = spline.SampleAtDistance(distance);
    glm::vec3 forward(s.tangent.x, 0.0f, s.tangent.z);
    // A tangent with almost no horizontal part cannot be normalised, so +z stands in for it.
    forward = glm::dot(forward, forward) > 1e-12f ? glm::normalize(forward) : glm::vec3(0, 0, 1);
    return {s.position, glm::vec3(forward.z, 0.0f, -forward.x), forward};
}

const engine::Color kHouseWalls[] = {
    engine::Color::FromBytes(250, 236, 204), engine::Color::FromBytes(255, 214, 186),
    engine::Color::FromBytes(214, 232, 250), engine::Color::FromBytes(236, 250, 220),
    engine::Color::FromBytes(250, 250, 250)};
const engine::Color kRoofs[] = {engine::Color::FromBytes(204, 86, 64),
                                engine::Color::FromBytes(92, 108, 146),
                                engine::Color::FromBytes(226, 150, 60)};
const engine::Color kTowers[] = {
    engine::Color::FromBytes(196, 206, 222), engine::Color::FromBytes(236, 226, 206),
    engine::Color::FromBytes(170, 196, 226), engine::Color::FromBytes(226, 210, 226)};
const engine::Color kBright[] = {
    engine::Color::FromBytes(240, 70, 70),  engine::Color::FromBytes(60, 140, 240),
    engine::Color::FromBytes(255, 200, 40), engine::Color::FromBytes(80, 200, 110),
    engine::Color::FromBytes(250, 130, 40), engine::Color::FromBytes(170, 90, 220),
    engine::Color::FromBytes(250, 250, 250)};
const engine::Color kSkins[] = {engine::Color::FromBytes(244, 204, 170),
                                engine::Color::FromBytes(198, 142, 100),
                                engine::Color::FromBytes(130, 88, 60)};

// Builds one prop's boxes in its own frame: x along `right`, y up, z towards its front.
class PropPainter {
public:
    // The prop's right must be a horizontal unit vector, as front is derived from it by a quarter
    // turn: right (1, 0, 0) gives front (0, 0, 1). The builder is held by reference and must
    // outlive the painter.
    PropPainter(BoxMeshBuilder& builder, const CourseScenery::Prop& prop)
        : builder_(builder),
          origin_(prop.position),
          right_(prop.right),
          front_(-prop.right.z, 0.0f, prop.right.x) {}
    // x, y, z place the box's centre, not its base: a trunk 1.3 high standing on the ground has y
    // 0.65. The boxes are slabs without an underside, so a raised one is open when seen from
    // below.
    void Box(float x, float y, float z, float w, float h, float d, const engine::Color& color) {
        builder_.AddTurnedSlab(origin_ + right_ * x + glm::vec3(0.0f, y, 0.0f) + front_ * z,
                               {w, h, d}, right_, color);
    }

private:
    BoxMeshBuilder& builder_;
    glm::vec3 origin_, right_, front_;
};

// Draws from the same dice that places the props. One more or one fewer draw here changes every
// prop placed after this one. Each Box call makes at most one draw, so the order in which
// arguments are evaluated cannot alter the result.
void PaintProp(BoxMeshBuilder& builder, const CourseScenery::Prop& prop, Dice& dice) {
    PropPainter p(builder, prop);
    const engine::Color trunk = engine::Color::FromBytes(130, 88, 54);
    switch (prop.kind) {
        case Kind::Tree:
            p.Box(0, 0.65f, 0, 0.35f, 1.3f, 0.35f, trunk);
            p.Box(0, 2.05f, 0, 1.9f, 1.5f, 1.9f, engine::Color::FromBytes(64, 164, 78));
            p.Box(0, 3.2f, 0, 1.2f, 0.9f, 1.2f, engine::Color::FromBytes(96, 196, 90));
            break;
        case Kind::Pine:
            p.Box(0, 0.45f, 0, 0.3f, 0.9f, 0.3f, trunk);
            p.Box(0, 1.35f, 0, 2.0f, 0.9f, 2.0f, engine::Color::FromBytes(46, 138, 74));
            p.Box(0, 2.25f, 0, 1.4f, 0.9f, 1.4f, engine::Color::FromBytes(56, 156, 84));
            p.Box(0, 3.1f, 0, 0.8f, 0.8f, 0.8f, engine::Color::FromBytes(70, 176, 92));
            break;
        case Kind::House: {
            p.Box(0, 1.4f, 0, 4.0f, 2.8f, 3.6f, dice.Pick(kHouseWalls));
            const engine::Color roof = dice.Pick(kRoofs);
            p.Box(0, 3.05f, 0, 4.5f, 0.5f, 4.1f, roof);
            p.Box(0, 3.6f, 0, 3.2f, 0.6f, 2.6f, roof);
            // The wall's front is at z 1.8 (half of 3.6). The door and windows, 0.06 deep and
            // centred at 1.83, start on that face and stand out from it.
            p.Box(0, 0.8f, 1.83f, 0.9f, 1.6f, 0.06f, engine::Color::FromBytes(110, 74, 46));
            for (float x : {-1.3f, 1.3f})
                p.Box(x, 1.7f, 1.83f, 0.9f, 0.8f, 0.06f, engine::Color::FromBytes(190, 228, 255));
            break;
        }
        case Kind::Tower: {
            // Inverts radius = 0.75 x width: radius 3 gives a tower 4 wide. Half the diagonal of a
            // square is about 0.71 of its width, so the corners stay inside the radius used for
            // the clearance tests.
            const float w = prop.radius / 0.75f;
            const float h = dice.Range(8.0f, 16.0f);
            p.Box(0, h * 0.5f, 0, w, h, w, dice.Pick(kTowers));
            // Window bands every 2.5, ending below the roof: a tower 8 high gets them at 1.8, 4.3
            // and 6.8. They are 0.06 wider than the tower, so they show 0.03 proud of each wall.
            for (float y = 1.8f; y + 1.0f < h; y += 2.5f)
                p.Box(0, y, 0, w + 0.06f, 0.6f, w + 0.06f, engine::Color::FromBytes(150, 206, 240));
            p.Box(0, h + 0.4f, 0, w * 0.6f, 0.8f, w * 0.6f, engine::Color::FromBytes(120, 126, 140));
            break;
        }
        case Kind::Crowd: {
            // Three rising rows of seats, the lowest nearest the road, a few fans on each.
            const float length = prop.halfLength * 2.0f;
            for (int row = 0; row < 3; ++row) {
                const float top = 0.5f + 0.45f * static_cast<float>(row);
                const float z = 1.0f - static_cast<float>(row);
                p.Box(0, top * 0.5f, z, length, top, 1.0f, engine::Color::FromBytes(214, 218, 230));
                for (int seat = 0; seat < 6; ++seat) {
                    // Centres each fan in a sixth of the row, then shifts it a little. With length
                    // 7.2 the places are 1.2 apart and the first is at -3.0; a shift of at most
                    // 0.2 keeps fans 0.45 wide from touching.
                    const float x = -length * 0.5f + (static_cast<float>(seat) + 0.5f) * length / 6.0f +
                                    dice.Range(-0.2f, 0.2f);
                    p.Box(x, top + 0.3f, z, 0.45f, 0.6f, 0.35f, dice.Pick(kBright));
                    p.Box(x, top + 0.78f, z, 0.3f, 0.3f, 0.3f, dice.Pick(kSkins));
                }
            }
            break;
        }
        case Kind::Sign: {
            // A billboard facing the runners as they come.
            for (float x : {-1.4f, 1.4f}) p.Box(x, 1.3f, 0, 0.2f, 2.6f, 0.2f, engine::Color::FromBytes(90, 96, 110));
            p.Box(0, 3.0f, 0, 3.4f, 1.5f, 0.15f, dice.Pick(kBright));
            // Thicker than the board (0.2 against 0.15), so the stripe shows on both of its faces.
            p.Box(0, 3.0f, 0, 3.0f, 0.35f, 0.2f, engine::Color::white());
            break;
        }
    }
}

// How much of the road a prop of each kind may cover and how far from it it stands.
struct KindLayout {
    // The weights are relative shares. The lanes are distances from the centre line before the
    // prop's radius is added, and halfLength runs along the prop's own right, which is not the
    // same direction for every kind.
    Kind kind;
    float weight, nearLane, farLane, halfLength, radius;
};
constexpr KindLayout kLayouts[] = {
    {Kind::Tree, 34, 6.8f, 15.0f, 0.0f, 1.0f},   {Kind::Pine, 22, 6.8f, 15.0f, 0.0f, 1.0f},
    {Kind::House, 14, 11.0f, 17.0f, 0.0f, 2.8f}, {Kind::Tower, 16, 20.0f, 34.0f, 0.0f, 3.6f},
    {Kind::Sign, 7, 7.5f, 8.5f, 1.8f, 0.4f},     {Kind::Crowd, 7, 8.0f, 8.6f, 3.6f, 1.6f},
};

const KindLayout& LayoutOf(Kind kind) {
    for (const KindLayout& l : kLayouts)
        if (l.kind == kind) return l;
    return kLayouts[0];
}

// The footprint points of a prop: its centre and, for long props, both ends.
template <class Fn>
void ForEachFootprintPoint(const CourseScenery::Prop& prop, Fn&& fn) {
    fn(prop.position);
    if (prop.halfLength > 0.0f) {
        fn(prop.position + prop.right * prop.halfLength);
        fn(prop.position - prop.right * prop.halfLength);
    }
}

// Ignores height, so a prop below the road's level is still measured by its place on the map.
float HorizontalDistance(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

}  // namespace

void CourseScenery::OnEnable() {
    if (!spline) return;
    const engine::Ref<CourseScenery> self(this);
    // The callback holds a Ref and tests it before use, instead of relying on a bare this.
    subscription_ = spline->rebuilt().Subscribe([self] {
        if (self) self->Refresh();
    });
    // A spline built before this point has already announced its rebuild, so the scenery is made
    // at once.
    if (spline->isBuilt()) Refresh();
}

void CourseScenery::OnDisable() {
    // Only the listening stops; the meshes and the prop list stay until the next Refresh.
    subscription_.Dispose();
}

void CourseScenery::Refresh() {
    // Drop the chunks of an earlier course; nothing walks them while the spline rebuilds.
    DestroyMeshChunks(gameObject(), kChunkPrefix);
    DestroyMeshChunks(gameObject(), "Ground");
    props_.clear();
    chunkCount_ = 0;
    // Comes after the clearing, so a spline that is gone, unbuilt or without length leaves no old
    // scenery behind.
    if (!spline || !spline->isBuilt() || spline->length() <= 0.0f) return;
    const engine::Spline& s = *spline;
    const float length = s.length();

    // The road's centre line every metre: props keep their clearance from all of it, so a
    // prop beside one bend never stands on the road of the next.
    std::vector<glm::vec3> centre;
    // The extra half metre with the clamp brings the last sample within 0.5 of the end: length
    // 10.7 ends with a sample at 10.7, length 10.3 with one at 10. As length is positive here,
    // there is at least one sample for front().
    for (float d = 0.0f; d < length + 0.5f; d += 1.0f)
        centre.push_back(s.SampleAtDistance(std::min(d, length)).position);
    glm::vec3 lo = centre.front(), hi = centre.front();
    for (const glm::vec3& c : centre) lo = glm::min(lo, c), hi = glm::max(hi, c);

    const auto addChunk = [&](const std::string& name, const BoxMeshBuilder& builder) {
        AddMeshChunk(gameObject(), name, builder.Build(name), material);
    };

    // Grass under everything, to past the fog.
    {
        BoxMeshBuilder ground;
        const glm::vec3 mid = (lo + hi) * 0.5f;
        const glm::vec3 size = hi - lo + glm::vec3(2.0f * kGroundMargin);
        // One flat sheet whatever the road's height, with its top face 0.1 below groundHeight.
        ground.AddSlab({mid.x, groundHeight - 0.15f, mid.z}, {size.x, 0.1f, size.z}, groundColor);
        addChunk("Ground", ground);
    }

    Dice dice(seed);
    const float railLane = roadHalfWidth + shoulderWidth + railWidth * 0.5f;
    const float shoulderLane = roadHalfWidth + shoulderWidth * 0.5f;
    const float depth = railHeight - groundHeight;
    const float start = std::min(20.0f, length);  // the first course point, 10 nodes of 2 in
    // Rounds up so that the remainder gets a chunk: length 250 with chunkLength 40 gives 7, the
    // last one 10 long. chunkLength must be positive.
    const auto chunks = static_cast<std::size_t>(std::ceil(length / chunkLength));
    // Runs on across chunks, so the kerb colours keep alternating over a chunk border.
    int segment = 0;
    for (std::size_t c = 0; c < chunks; ++c) {
        BoxMeshBuilder b;
        const float d0 = static_cast<float>(c) * chunkLength;
        const float d1 = std::min(length, d0 + chunkLength);
        // Shoulders and kerbed rails, one block each per segment.
        for (float d = d0; d < d1 - 1e-3f; d += kSegment, ++segment) {
            const Frame f0 = FrameAt(s, d), f1 = FrameAt(s, std::min(d + kSegment, d1));
            const glm::vec3 along = f1.position - f0.position;
            const float run = glm::length(glm::vec2(along.x, along.z));
            // Two samples at nearly the same place give no direction to normalise. The block is
            // skipped, but the segment count still advances.
            if (run < 1e-3f) continue;
            const glm::vec3 forward = glm::normalize(glm::vec3(along.x, 0.0f, along.z));
            const glm::vec3 right(forward.z, 0.0f, -forward.x);
            const glm::vec3 mid = (f0.position + f1.position) * 0.5f;
            for (float side : {-1.0f, 1.0f}) {
                const glm::vec3 out = right * side;
                // Reaches from groundHeight up to the road's level, which needs a negative
                // groundHeight. The extra 0.04 carries each block 0.02 past both ends, and the
                // extra 0.02 in width tucks it slightly under its neighbours.
                b.AddTurnedSlab(mid + out * shoulderLane + glm::vec3(0, groundHeight * 0.5f, 0),
                                {shoulderWidth + 0.02f, -groundHeight, run + 0.04f}, right,
                                shoulderColor);
                b.AddTurnedSlab(mid + out * railLane + glm::vec3(0, groundHeight + depth * 0.5f, 0),
                                {railWidth, depth, run + 0.04f}, right,
                                segment % 2 ? kerbAltColor : kerbColor);
            }
        }
        // Props in slots along both sides.
        for (float d = d0 + propSpacing * 0.5f; d < d1; d += propSpacing) {
            for (float side : {-1.0f, 1.0f}) {
                const Frame f = FrameAt(s, std::clamp(d + dice.Range(-1.5f, 1.5f), 0.0f, length));
                // Fans line the start and the finish; elsewhere the mix of the table.
                const bool cheering = std::abs(d - start) < 12.0f || length - d < 16.0f;
                const KindLayout* layout = &LayoutOf(Kind::Crowd);
                if (!cheering) {
                    float total = 0.0f;
                    for (const KindLayout& l : kLayouts) total += l.weight;
                    // Walks the table, taking off weights until the roll drops below zero: 60 less
                    // 34 (tree) less 22 (pine) leaves 4, and less 14 is negative, so a house. If
                    // rounding leaves the roll at zero after the last entry, that entry is used.
                    float roll = dice.Range(0.0f, total);
                    for (const KindLayout& l : kLayouts) {
                        layout = &l;
                        if ((roll -= l.weight) < 0.0f) break;
                    }
                }
                Prop prop{layout->kind, {}, {}, layout->halfLength, layout->radius};
                // Must precede the lane, which adds the radius so that the prop's near edge, not
                // its centre, keeps the table's distance.
                if (prop.kind == Kind::Tower) prop.radius = dice.Range(3.0f, 4.5f);
                const float lane = dice.Range(layout->nearLane, layout->farLane) + prop.radius;
                prop.position = f.position + f.right * (side * lane) +
                                glm::vec3(0.0f, groundHeight, 0.0f);
                // Its front faces the road; a sign faces the runners coming towards it.
                prop.right = prop.kind == Kind::Sign ? -f.right : f.forward * side;
                bool clear = true;
                ForEachFootprintPoint(prop, [&](const glm::vec3& p) {
                    for (const glm::vec3& q : centre)
                        if (HorizontalDistance(p, q) < clearance() + prop.radius) clear = false;
                });
                for (const Prop& other : props_) {
                    // Treats both props as circles of their larger extent: two crowds need 7.2
                    // between centres. props_ holds earlier chunks too, so props across a chunk
                    // border are also kept apart.
                    const float reach = std::max(prop.radius, prop.halfLength) +
                                        std::max(other.radius, other.halfLength);
                    if (HorizontalDistance(prop.position, other.position) < reach) clear = false;
                }
                // A rejected slot stays empty with no second try, and uses none of the draws that
                // painting would have made.
                if (!clear) continue;
                props_.push_back(prop);
                PaintProp(b, prop, dice);
            }
        }
        addChunk(kChunkPrefix + std::to_string(c), b);
        ++chunkCount_;
    }
}
