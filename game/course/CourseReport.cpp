/*
 * Gathers what a stage's course looks like into plain values and presents them as JSON, as
 * readable text or as a top-down picture. ForStage does the generating: it samples the course
 * once, places the carpet through a temporary world and copies out positions and rotations. The
 * three output methods are const and read only those stored fields, so they need neither the
 * course nor a world afterwards. The picture is painted back to front on a MapCanvas, so the order
 * of the drawing calls decides what stays visible.
 */
#include "game/course/CourseReport.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "engine/loop/World.h"
#include "engine/scene/GameObject.h"
#include "game/course/CourseGenerator.h"
#include "game/course/CourseLength.h"
#include "game/course/GoalCarpet.h"

#include <glm/common.hpp>
#include <glm/vec2.hpp>

namespace {

// The carpet template's footprint: pieces laid from its origin along its forward direction.
constexpr float kCarpetLength = 20.0f;
constexpr float kCarpetHalfWidth = 2.5f;
// Has the same value as kEdgeLane in the mesh creator but is defined separately; the map shows the
// built road's true width only while the two agree.
constexpr float kRoadHalfWidth = 3.0f;

std::string Num(float value) {
    char buffer[32];
    // Nine significant digits are enough to read any finite float back to exactly the same value.
    std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(value));
    return buffer;
}

std::string Vec(const glm::vec3& v) {
    return "[" + Num(v.x) + "," + Num(v.y) + "," + Num(v.z) + "]";
}

// For people rather than programs: three decimals, with anything that would round to zero printed
// as plain 0.000. Use Num where the exact value matters.
std::string Readable(const glm::vec3& v) {
    // Rounding residue such as -8.7e-08 would otherwise read as "-0.000".
    auto tidy = [](float x) { return std::abs(x) < 0.0005f ? 0.0 : static_cast<double>(x); };
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "(%.3f, %.3f, %.3f)", tidy(v.x), tidy(v.y), tidy(v.z));
    return buffer;
}

struct Rgb {
    std::uint8_t r, g, b;
};

// Fills convex quads and discs into an image that maps world x/z to pixels.
class MapCanvas {
public:
    // The y of min and max holds world z. The margin is in pixels and is added on both sides: an
    // area of 100 by 50 units at scale 8 with margin 16 gives an image of 832 by 432.
    MapCanvas(glm::vec2 min, glm::vec2 max, float scale, int margin)
        : min_(min),
          scale_(scale),
          margin_(margin),
          image_(static_cast<int>(std::ceil((max.x - min.x) * scale)) + 2 * margin,
                 static_cast<int>(std::ceil((max.y - min.y) * scale)) + 2 * margin) {}

    void Clear(Rgb c) {
        for (int y = 0; y < image_.height; ++y)
            for (int x = 0; x < image_.width; ++x) Set(x, y, c);
    }

    // A convex quad given in world x/z, corners in order around it (either direction).
    void Quad(const std::array<glm::vec3, 4>& world, Rgb c) {
        std::array<glm::vec2, 4> p;
        for (std::size_t i = 0; i < 4; ++i) p[i] = ToPixel(world[i]);
        float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
        for (const auto& q : p) {
            x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
            y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
        }
        // Clipping the bounding box to the image is what keeps Set within bounds. A quad wholly
        // outside gives an empty range and paints nothing.
        const int ix0 = std::max(0, static_cast<int>(std::floor(x0)));
        const int ix1 = std::min(image_.width - 1, static_cast<int>(std::ceil(x1)));
        const int iy0 = std::max(0, static_cast<int>(std::floor(y0)));
        const int iy1 = std::min(image_.height - 1, static_cast<int>(std::ceil(y1)));
        for (int y = iy0; y <= iy1; ++y)
            for (int x = ix0; x <= ix1; ++x) {
                // Tests the pixel's centre against the four edges. Inside a convex quad the cross
                // products share one sign, whichever way the corners run, so a mixture means
                // outside. For the square from (0,0) to (2,2), the centre (0.5, 0.5) gives 1, 3,
                // 3, 1 and is painted, while (2.5, 0.5) gives both signs and is skipped. A zero
                // counts as inside, so quads sharing an edge leave no gap.
                const glm::vec2 s(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                bool negative = false, positive = false;
                for (std::size_t i = 0; i < 4; ++i) {
                    const glm::vec2 a = p[i], b = p[(i + 1) % 4];
                    const float cross = (b.x - a.x) * (s.y - a.y) - (b.y - a.y) * (s.x - a.x);
                    negative |= cross < 0.0f;
                    positive |= cross > 0.0f;
                }
                if (!(negative && positive)) Set(x, y, c);
            }
    }

    // Gives the image away, so this must be the last call on the canvas.
    engine::Image Take() { return std::move(image_); }

private:
    // Flips z, so that larger z lies nearer row 0. In an image 432 high with margin 16 and scale
    // 8, the smallest z maps to 416 and a z 50 units larger maps to 16.
    glm::vec2 ToPixel(const glm::vec3& w) const {
        return {(w.x - min_.x) * scale_ + static_cast<float>(margin_),
                static_cast<float>(image_.height) -
                    ((w.z - min_.y) * scale_ + static_cast<float>(margin_))};
    }
    // Does no bounds check of its own: callers must pass coordinates inside the image. Alpha is
    // set to opaque.
    void Set(int x, int y, Rgb c) {
        std::uint8_t* px = image_.Pixel(x, y);
        px[0] = c.r, px[1] = c.g, px[2] = c.b, px[3] = 255;
    }

    glm::vec2 min_;
    float scale_;
    int margin_;
    engine::Image image_;
};

// The road edge `lane` units to the right of a point, as the course samples it.
glm::vec3 Side(const CoursePoint& p, float lane) {
    // The sign is flipped because positive headings turn from +z towards +x. At 90 degrees and
    // lane 3 the offset is (0, 0, -3), which is to the right when facing +x.
    const float phi = p.orientation() * -0.017453292f;
    return p.position() + glm::vec3(std::cos(phi) * lane, 0.0f, std::sin(phi) * lane);
}

}  // namespace

CourseReport CourseReport::ForStage(std::int32_t stage) {
    CourseReport report;
    report.stage = stage;
    report.length = StageCourseLength(stage);
    CourseGenerator generator;
    // The stage number serves twice, as the generator's seed and as the source of the length.
    const auto course = generator.Generate(stage, report.length, 2);
    for (int i = 0; i < course->count(); ++i)
        report.points.push_back(course->GetPointAt(static_cast<float>(i), 0.0f));
    report.splineNodes = MakeCourseSplineNodes(*course);
    const CoursePoint last = course->GetPointAt(static_cast<float>(course->count() - 1), 0.0f);
    report.goal = {last.position(), glm::vec3(0.0f, last.orientation(), 0.0f)};
    // Laid through a real transform, in a world of its own, exactly as the stage lays it.
    engine::World world;
    engine::GameObject* carpet = engine::GameObject::Create("CarpetView");
    PlaceCarpetAtGoal(carpet->transform(), report.goal.position, report.goal.rotation);
    // The position is read back from the transform, while the rotation is the goal's own degrees,
    // which avoids a conversion from the transform. Both are copies and outlive the local world.
    report.carpet = {carpet->transform().position(), report.goal.rotation};
    return report;
}

std::string CourseReport::ToJson() const {
    std::string out = "{\"stage\":" + std::to_string(stage) +
                      ",\"length\":" + std::to_string(length) + ",\"points\":[";
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i) out += ',';
        out += "{\"position\":" + Vec(points[i].position()) +
               ",\"orientation\":" + Num(points[i].orientation()) + "}";
    }
    out += "],\"splineNodes\":[";
    for (std::size_t i = 0; i < splineNodes.size(); ++i) {
        if (i) out += ',';
        out += "{\"position\":" + Vec(splineNodes[i].position) +
               ",\"handle\":" + Vec(splineNodes[i].handle) + "}";
    }
    out += "],\"goal\":{\"position\":" + Vec(goal.position) +
           ",\"rotation\":" + Vec(goal.rotation) +
           "},\"carpet\":{\"position\":" + Vec(carpet.position) +
           ",\"rotation\":" + Vec(carpet.rotation) + "}}";
    return out;
}

// Needs at least one point, because it reads points.front() without a check; ForStage fills the
// list.
std::string CourseReport::ToSummary() const {
    std::ostringstream out;
    out << "Day " << stage << ": " << length << " segments, " << points.size() << " points, "
        << splineNodes.size() << " spline nodes\n";
    out << "  start   " << Readable(points.front().position()) << "\n";
    out << "  goal    " << Readable(goal.position) << ", yaw " << Num(goal.rotation.y) << "\n";
    out << "  carpet  " << Readable(carpet.position) << ", yaw " << Num(carpet.rotation.y) << "\n";
    // Bends: runs of points whose heading changes, with the heading they reach.
    int bends = 0;
    std::size_t i = 1;
    while (i < points.size()) {
        if (points[i].orientation() == points[i - 1].orientation()) {
            ++i;
            continue;
        }
        // The run starts at the first point that differs from its predecessor and ends before the
        // first that does not. Headings 0, 0, -10, -20, -20 give points 2-3, left to -20. Left or
        // right comes from comparing the headings before and at the end of the run, so a run that
        // swings both ways is still one line.
        const std::size_t first = i;
        while (i < points.size() && points[i].orientation() != points[i - 1].orientation()) ++i;
        const float to = points[i - 1].orientation();
        const float from = points[first - 1].orientation();
        out << "  bend    points " << first << "-" << (i - 1) << ": "
            << (to < from ? "left" : "right") << " to " << Num(to) << "\n";
        ++bends;
    }
    // Point 0 has no predecessor to compare with, so the loop above cannot report its heading.
    if (points.front().orientation() != 0.0f)
        out << "  bend    starts at point 0 with " << Num(points.front().orientation()) << "\n";
    if (bends == 0) out << "  straight all the way\n";
    // Both start at 0, so the printed range always includes height 0: points between 1 and 3 read
    // as from 0 to 3.
    float low = 0.0f, high = 0.0f;
    for (const CoursePoint& p : points) {
        low = std::min(low, p.position().y);
        high = std::max(high, p.position().y);
    }
    if (low == 0.0f && high == 0.0f)
        out << "  flat at height 0\n";
    else
        out << "  height  from " << Num(low) << " to " << Num(high) << "\n";
    return out.str();
}

engine::Image CourseReport::DrawMap() const {
    // The road from the first spline node to the goal, then the carpet's footprint beyond it.
    std::vector<CoursePoint> road;
    // The last node is left out. Node 10 goes with point 0, and the ten before it borrow that
    // point's heading, so points must reach index i - 10 for each later node used.
    for (std::size_t i = 0; i + 1 < splineNodes.size(); ++i) {
        const float o = i < 10 ? (points.empty() ? 0.0f : points.front().orientation())
                               : points[i - 10].orientation();
        road.emplace_back(splineNodes[i].position, o);
    }
    const float yaw = carpet.rotation.y * 0.017453292f;
    const glm::vec3 forward(std::sin(yaw), 0.0f, std::cos(yaw));
    const glm::vec3 right(std::cos(yaw), 0.0f, -std::sin(yaw));
    const std::array<glm::vec3, 4> carpetQuad = {
        carpet.position - right * kCarpetHalfWidth, carpet.position + right * kCarpetHalfWidth,
        carpet.position + right * kCarpetHalfWidth + forward * kCarpetLength,
        carpet.position - right * kCarpetHalfWidth + forward * kCarpetLength};

    // Starts inverted so that the first point sets both limits. The carpet's corners are added
    // even when there is no road, which keeps the area finite.
    glm::vec2 lo(1e30f), hi(-1e30f);
    auto extend = [&](const glm::vec3& p) {
        lo = glm::min(lo, glm::vec2(p.x, p.z));
        hi = glm::max(hi, glm::vec2(p.x, p.z));
    };
    for (const CoursePoint& p : road) extend(p.position());
    for (const glm::vec3& p : carpetQuad) extend(p);
    // Only centre points were measured, so the padding of 5 units makes room for the road's half
    // width and walls.
    lo -= glm::vec2(kRoadHalfWidth + 2.0f);
    hi += glm::vec2(kRoadHalfWidth + 2.0f);
    const float extent = std::max(hi.x - lo.x, hi.y - lo.y);
    // Aims for about 1000 pixels along the longer side within limits: 500 units give scale 2, 100
    // units are held at 8, and 2000 units are held at 1, making a larger image.
    const float scale = std::clamp(1000.0f / extent, 1.0f, 8.0f);
    MapCanvas map(lo, hi, scale, 16);
    map.Clear({126, 200, 80});

    const Rgb asphalt{216, 216, 220}, white{255, 255, 255}, wall{150, 150, 160};
    auto strip = [&](const CoursePoint& a, const CoursePoint& b, float l0, float l1, Rgb c) {
        map.Quad({Side(a, l0), Side(a, l1), Side(b, l1), Side(b, l0)}, c);
    };
    for (std::size_t i = 0; i + 1 < road.size(); ++i) {
        const CoursePoint& a = road[i];
        const CoursePoint& b = road[i + 1];
        // Painted from wide to narrow: the asphalt covers the wall colour except for 0.4 at each
        // side, and the lines go on top. Neighbouring strips meet exactly because both take the
        // shared point's own heading.
        strip(a, b, -kRoadHalfWidth - 0.4f, kRoadHalfWidth + 0.4f, wall);
        strip(a, b, -kRoadHalfWidth, kRoadHalfWidth, asphalt);
        strip(a, b, -2.85f, -2.65f, white);
        strip(a, b, 2.65f, 2.85f, white);
        // Painting every other segment makes the lines dashed. At lanes -1 and 1 they split the
        // road into three lanes 2 units wide.
        if (i % 2 == 0) {
            strip(a, b, -1.1f, -0.9f, white);
            strip(a, b, 0.9f, 1.1f, white);
        }
    }
    // Chequered start line across point 0, two rows of six squares.
    if (!points.empty()) {
        const CoursePoint& p = points.front();
        const float yawStart = p.orientation() * 0.017453292f;
        const glm::vec3 f(std::sin(yawStart), 0.0f, std::cos(yawStart));
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 6; ++col) {
                // Column 0 spans lanes -3 to -2 and column 5 spans 2 to 3. Row 0 lies in the unit
                // before the point and row 1 in the unit after it, so the line is centred on point
                // 0.
                const glm::vec3 a =
                    Side(p, -3.0f + static_cast<float>(col)) + f * (static_cast<float>(row) - 1.0f);
                const glm::vec3 r =
                    Side(p, -2.0f + static_cast<float>(col)) + f * (static_cast<float>(row) - 1.0f);
                const Rgb c = (row + col) % 2 ? Rgb{30, 30, 30} : white;
                map.Quad({a, r, r + f, a + f}, c);
            }
    }
    // Goal line, then the carpet in red with gold edges.
    const CoursePoint goalPoint(goal.position, goal.rotation.y);
    const glm::vec3 gf(std::sin(goal.rotation.y * 0.017453292f), 0.0f,
                       std::cos(goal.rotation.y * 0.017453292f));
    // One unit deep and 3.6 to each side, so it reaches 0.2 beyond the walls.
    map.Quad({Side(goalPoint, -3.6f) - gf * 0.5f, Side(goalPoint, 3.6f) - gf * 0.5f,
              Side(goalPoint, 3.6f) + gf * 0.5f, Side(goalPoint, -3.6f) + gf * 0.5f},
             {40, 110, 230});
    // The full footprint goes down in gold, then a red quad moved in by 0.3 on each side, leaving
    // a gold border around 4.4 by 19.4 units. Corners run near left, near right, far right, far
    // left, which fixes the signs of the inset.
    map.Quad(carpetQuad, {235, 190, 40});
    map.Quad({carpetQuad[0] + right * 0.3f + forward * 0.3f,
              carpetQuad[1] - right * 0.3f + forward * 0.3f,
              carpetQuad[2] - right * 0.3f - forward * 0.3f,
              carpetQuad[3] + right * 0.3f - forward * 0.3f},
             {200, 30, 40});
    return map.Take();
}
