// Draws pictures into the build's asset folder. The gates' (under Prefabs/Game/Gates/):
//   Icons/{Arm,Chest,Abs,Leg,All}.png   a white glyph on a dark round badge per muscle group
//                                       and one for the whole body; the gate shows it
//   Panels/Gain.png, Panels/Loss.png    the patterns over a gate's panel: soft chevrons
//                                       pointing up for a gain; bold diagonal stripes and
//                                       chevrons pointing down for a loss, so the two read
//                                       apart in greyscale as well as by colour
// The win screen's (under Prefabs/Screens/WinUI/):
//   FloatingHeart.png                   a red heart with a white rim and a soft shine, for
//                                       the hearts that float up over the photo (the rim
//                                       keeps them readable over sky and red carpet alike)
// Usage: flexrun_make_icons ASSETS_DIR
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <iostream>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/platform/Image.h"

namespace {

using glm::vec2;
using glm::vec4;
// A signed distance in picture units (the picture spans 0 to 1, y down): negative inside.
using Shape = std::function<float(vec2)>;

Shape Circle(vec2 c, float r) {
    return [=](vec2 p) { return glm::length(p - c) - r; };
}
Shape Ellipse(vec2 c, vec2 r) {
    // Not exact, but close enough near the outline for anti-aliasing.
    return [=](vec2 p) {
        const vec2 q = (p - c) / r;
        return (glm::length(q) - 1) * std::min(r.x, r.y);
    };
}
Shape Capsule(vec2 a, vec2 b, float r) {
    return [=](vec2 p) {
        const vec2 pa = p - a, ba = b - a;
        const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
        return glm::length(pa - ba * h) - r;
    };
}
Shape RoundBox(vec2 c, vec2 half, float r) {
    return [=](vec2 p) {
        const vec2 d = glm::abs(p - c) - half + vec2(r);
        return glm::length(glm::max(d, vec2(0.0f))) + std::min(std::max(d.x, d.y), 0.0f) - r;
    };
}
Shape Union(std::vector<Shape> shapes) {
    return [=](vec2 p) {
        float d = 1e9f;
        for (const Shape& s : shapes) d = std::min(d, s(p));
        return d;
    };
}
Shape Minus(Shape a, Shape b) {
    return [=](vec2 p) { return std::max(a(p), -b(p)); };
}
// A chevron (an open V) with its tip at `tip`, arms `span` wide and `drop` tall; drop < 0
// points it down.
Shape Chevron(vec2 tip, float span, float drop, float thickness) {
    return Union({Capsule(tip, tip + vec2(-span, drop), thickness),
                  Capsule(tip, tip + vec2(span, drop), thickness)});
}

class Canvas {
public:
    explicit Canvas(int size) : image_(size, size), size_(size) {}
    // Paints `colour` over the picture where `shape` is, with soft edges one pixel wide.
    void Fill(const Shape& shape, vec4 colour) {
        for (int y = 0; y < size_; ++y)
            for (int x = 0; x < size_; ++x) {
                const vec2 p((x + 0.5f) / size_, (y + 0.5f) / size_);
                const float cover = std::clamp(0.5f - shape(p) * size_, 0.0f, 1.0f);
                Blend(x, y, vec4(colour.x, colour.y, colour.z, colour.w * cover));
            }
    }
    void Write(const std::filesystem::path& file) const {
        std::filesystem::create_directories(file.parent_path());
        engine::WritePng(file, image_);
    }

private:
    void Blend(int x, int y, vec4 src) {
        std::uint8_t* d = image_.Pixel(x, y);
        const vec4 dst(d[0] / 255.0f, d[1] / 255.0f, d[2] / 255.0f, d[3] / 255.0f);
        // "Over" compositing with straight (not premultiplied) alpha.
        const float a = src.w + dst.w * (1 - src.w);
        vec4 out(0.0f);
        if (a > 0) {
            const glm::vec3 rgb = (glm::vec3(src) * src.w + glm::vec3(dst) * dst.w * (1 - src.w)) / a;
            out = vec4(rgb, a);
        }
        for (int k = 0; k < 4; ++k)
            d[k] = static_cast<std::uint8_t>(std::lround(std::clamp(out[k], 0.0f, 1.0f) * 255));
    }
    engine::Image image_;
    int size_;
};

const vec4 kWhite(1, 1, 1, 1);
const vec4 kBadge(0.04f, 0.09f, 0.22f, 0.92f);

// The dark round badge with a white rim that every icon sits on.
Canvas Badge() {
    Canvas c(128);
    c.Fill(Circle({0.5f, 0.5f}, 0.48f), kWhite);
    c.Fill(Circle({0.5f, 0.5f}, 0.44f), kBadge);
    return c;
}

void ArmIcon(const std::filesystem::path& file) {
    Canvas c = Badge();
    // A flexed arm: upper arm across, forearm up, a round biceps and a fist.
    c.Fill(Union({Capsule({0.22f, 0.68f}, {0.52f, 0.68f}, 0.09f),
                  Capsule({0.52f, 0.68f}, {0.62f, 0.36f}, 0.08f),
                  Ellipse({0.42f, 0.58f}, {0.14f, 0.12f}), Circle({0.63f, 0.3f}, 0.1f)}),
           kWhite);
    c.Write(file);
}

void ChestIcon(const std::filesystem::path& file) {
    Canvas c = Badge();
    // Shoulders and two pectorals, split down the middle.
    const Shape pecs = Union({Ellipse({0.36f, 0.52f}, {0.16f, 0.12f}),
                              Ellipse({0.64f, 0.52f}, {0.16f, 0.12f}),
                              Capsule({0.2f, 0.38f}, {0.8f, 0.38f}, 0.07f)});
    c.Fill(Minus(pecs, RoundBox({0.5f, 0.55f}, {0.012f, 0.14f}, 0.005f)), kWhite);
    c.Write(file);
}

void AbsIcon(const std::filesystem::path& file) {
    Canvas c = Badge();
    // A six-pack: two columns of three rounded pads.
    std::vector<Shape> pads;
    for (float x : {0.4f, 0.6f})
        for (float y : {0.3f, 0.5f, 0.7f}) pads.push_back(RoundBox({x, y}, {0.085f, 0.08f}, 0.04f));
    c.Fill(Union(pads), kWhite);
    c.Write(file);
}

void LegIcon(const std::filesystem::path& file) {
    Canvas c = Badge();
    // A leg from the side: a strong thigh, the calf and a foot.
    c.Fill(Union({Capsule({0.4f, 0.2f}, {0.56f, 0.5f}, 0.085f),
                  Ellipse({0.5f, 0.33f}, {0.12f, 0.14f}),
                  Capsule({0.56f, 0.5f}, {0.44f, 0.78f}, 0.06f),
                  Ellipse({0.55f, 0.6f}, {0.07f, 0.1f}),
                  Capsule({0.44f, 0.82f}, {0.64f, 0.82f}, 0.05f)}),
           kWhite);
    c.Write(file);
}

void AllIcon(const std::filesystem::path& file) {
    Canvas c = Badge();
    // The whole body flexing: head, trunk, both arms curled up, legs apart.
    c.Fill(Union({Circle({0.5f, 0.22f}, 0.075f), Capsule({0.5f, 0.36f}, {0.5f, 0.58f}, 0.08f),
                  Capsule({0.44f, 0.38f}, {0.27f, 0.45f}, 0.045f),
                  Capsule({0.27f, 0.45f}, {0.24f, 0.28f}, 0.04f),
                  Capsule({0.56f, 0.38f}, {0.73f, 0.45f}, 0.045f),
                  Capsule({0.73f, 0.45f}, {0.76f, 0.28f}, 0.04f),
                  Capsule({0.46f, 0.6f}, {0.36f, 0.84f}, 0.05f),
                  Capsule({0.54f, 0.6f}, {0.64f, 0.84f}, 0.05f)}),
           kWhite);
    c.Write(file);
}

// A heart of width about 1.2 and height about 1.1, its tip at the origin, y up.
float HeartDistance(vec2 p) {
    p.x = std::abs(p.x);
    auto lengthSquared = [](vec2 v) { return glm::dot(v, v); };
    if (p.y + p.x > 1.0f) return std::sqrt(lengthSquared(p - vec2(0.25f, 0.75f))) - 0.35355339f;
    const float d = std::min(lengthSquared(p - vec2(0.0f, 1.0f)),
                             lengthSquared(p - 0.5f * std::max(p.x + p.y, 0.0f)));
    return std::sqrt(d) * (p.x - p.y < 0.0f ? -1.0f : 1.0f);
}

// The heart centred in the picture, `scale` picture units per heart unit.
Shape Heart(float scale) {
    return [=](vec2 p) {
        const vec2 q((p.x - 0.5f) / scale, (0.5f - p.y) / scale + 0.55f);
        return HeartDistance(q) * scale;
    };
}

void FloatingHeart(const std::filesystem::path& file) {
    Canvas c(128);
    const Shape heart = Heart(0.78f);
    c.Fill(heart, kWhite);
    c.Fill([=](vec2 p) { return heart(p) + 0.06f; }, vec4(0.93f, 0.11f, 0.32f, 1));
    c.Fill(Ellipse({0.33f, 0.36f}, {0.09f, 0.06f}), vec4(1, 1, 1, 0.55f));
    c.Write(file);
}

// Soft white chevrons pointing up over a clear panel.
void GainPanel(const std::filesystem::path& file) {
    Canvas c(256);
    for (float y : {0.22f, 0.5f, 0.78f})
        c.Fill(Chevron({0.5f, y - 0.07f}, 0.3f, 0.16f, 0.035f), vec4(1, 1, 1, 0.28f));
    c.Write(file);
}

// Bold dark diagonal stripes and chevrons pointing down.
void LossPanel(const std::filesystem::path& file) {
    Canvas c(256);
    c.Fill(
        [](vec2 p) {
            // Stripes 45 degrees across, a quarter of a period wide each way.
            const float u = (p.x + p.y) * 5.0f;
            const float f = u - std::floor(u);
            return (std::abs(f - 0.5f) - 0.25f) / 5.0f / 1.41421356f;
        },
        vec4(0.05f, 0.02f, 0.02f, 0.42f));
    for (float y : {0.3f, 0.58f, 0.86f})
        c.Fill(Chevron({0.5f, y}, 0.3f, -0.16f, 0.035f), vec4(1, 1, 1, 0.32f));
    c.Write(file);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: flexrun_make_icons ASSETS_DIR\n";
        return 2;
    }
    try {
        const std::filesystem::path assets = argv[1];
        const std::filesystem::path out = assets / "Prefabs/Game/Gates";
        ArmIcon(out / "Icons/Arm.png");
        ChestIcon(out / "Icons/Chest.png");
        AbsIcon(out / "Icons/Abs.png");
        LegIcon(out / "Icons/Leg.png");
        AllIcon(out / "Icons/All.png");
        GainPanel(out / "Panels/Gain.png");
        LossPanel(out / "Panels/Loss.png");
        FloatingHeart(assets / "Prefabs/Screens/WinUI/FloatingHeart.png");
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "flexrun_make_icons: " << e.what() << "\n";
        return 1;
    }
}
