#include "game/course/CarpetPiece.h"

#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "game/course/BoxMeshBuilder.h"

namespace Project::Game::Course {
namespace {

const engine::ComponentRegistrar<CarpetPiece> registrar("CarpetPiece",
                                                        [](CarpetPiece& c, engine::FieldReader& r) {
                                                            r.Read("number", c.number)
                                                                .Read("size", c.size)
                                                                .Read("color", c.color)
                                                                .Read("edgeColor", c.edgeColor)
                                                                .Read("numberColor", c.numberColor)
                                                                .Read("material", c.material);
                                                        });

// Seven-segment digits: bit i lights segment i (top, upper right, lower right, bottom, lower
// left, upper left, middle).
constexpr unsigned char kSegments[10] = {0x3f, 0x06, 0x5b, 0x4f, 0x66,
                                         0x6d, 0x7d, 0x07, 0x7f, 0x6f};

constexpr float kTileHeight = 0.04f;
constexpr float kEdgeWidth = 0.18f;
constexpr float kEdgeHeight = 0.08f;
constexpr float kInk = 0.01f;  // digits stand this much above the tile

// One digit `height` tall centred at (x, z) on the tile; read by a camera looking along +z from
// behind the carpet's near end, so the digit's top lies towards +z.
void AddDigit(BoxMeshBuilder& b, int digit, float x, float z, float height,
              const engine::Color& color) {
    const float w = height * 0.55f, t = height * 0.14f, y = kTileHeight + kInk;
    const float hx = w * 0.5f, hz = height * 0.5f;
    struct Bar {
        float cx, cz, sx, sz;
    };
    const Bar bars[7] = {
        {0, hz - t / 2, w, t},          // top
        {hx - t / 2, hz / 2, t, hz},    // upper right
        {hx - t / 2, -hz / 2, t, hz},   // lower right
        {0, -hz + t / 2, w, t},         // bottom
        {-hx + t / 2, -hz / 2, t, hz},  // lower left
        {-hx + t / 2, hz / 2, t, hz},   // upper left
        {0, 0, w, t},                   // middle
    };
    for (int s = 0; s < 7; ++s)
        if (kSegments[digit] & (1u << s))
            b.AddSlab({x + bars[s].cx, y, z + bars[s].cz}, {bars[s].sx, kInk * 2, bars[s].sz},
                      color);
}

}  // namespace

void CarpetPiece::Awake() {
    BoxMeshBuilder b;
    const float w = size.x, l = size.y;
    b.AddSlab({0, kTileHeight / 2, 0}, {w - 2 * kEdgeWidth, kTileHeight, l}, color);
    b.AddSlab({-w / 2 + kEdgeWidth / 2, kEdgeHeight / 2, 0}, {kEdgeWidth, kEdgeHeight, l},
              edgeColor);
    b.AddSlab({w / 2 - kEdgeWidth / 2, kEdgeHeight / 2, 0}, {kEdgeWidth, kEdgeHeight, l},
              edgeColor);
    // A thin gold seam at the far end separates this piece from the next.
    b.AddSlab({0, kTileHeight + kInk / 2, l / 2 - 0.05f}, {w - 2 * kEdgeWidth, kInk, 0.1f},
              edgeColor);
    const std::string digits = std::to_string(number < 0 ? -number : number);
    const float height = l * 0.6f, advance = height * 0.75f;
    // Left to right along +x, as a viewer looking along +z reads it.
    float x = (static_cast<float>(digits.size()) - 1.0f) * advance * 0.5f;
    for (char c : digits) {
        AddDigit(b, c - '0', -x, 0.0f, height, numberColor);
        x -= advance;
    }
    auto* filter = GetComponent<engine::MeshFilter>();
    if (!filter) filter = gameObject().AddComponent<engine::MeshFilter>();
    auto* renderer = GetComponent<engine::MeshRenderer>();
    if (!renderer) renderer = gameObject().AddComponent<engine::MeshRenderer>();
    filter->sharedMesh = b.Build("CarpetPiece" + std::to_string(number));
    if (material) renderer->SetSharedMaterial(material);
}

}  // namespace Project::Game::Course
