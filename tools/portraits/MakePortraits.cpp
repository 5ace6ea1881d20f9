// Renders each roster character's avatar and "before" picture from its own runner model, so
// the win screen's pictures always show the figure that ran:
//   the avatar      head and shoulders, muscles as authored on the character's template
//   the before one  the whole figure standing, every muscle at 0
// The roster, each character's template, model, materials and picture paths are read from the
// authored assets. Where no offscreen GL context can be made (a build machine without Mesa's
// EGL), each picture is a flat drawing in the figure's colours and a warning is printed.
// Usage: flexrun_make_portraits OUTPUT_DIR   (the build's asset folder)
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/assets/Assets.h"
#include "engine/loop/World.h"
#include "engine/platform/Image.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ModelImporter.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/gl/RenderSurface.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace {

namespace fs = std::filesystem;
using engine::Color;

// One roster entry, copied out of the JSON so that it doesn't depend on the parsed documents.
// Pictures are asset paths without an extension; materials are in slot order, with skin, clothes
// and hair as slots 0 to 2 for the flat drawing.
struct Character {
    std::string name, avatar, beforePic, model;
    std::vector<std::string> materials;
    std::vector<std::pair<std::string, float>> muscles;  // shape key, authored value
};

// Throws std::runtime_error both when no file is found and when it doesn't parse. Parser errors
// are rethrown with the file's path, which the parser itself doesn't know.
nlohmann::json ReadJson(const std::string& assetPath, const char* extension) {
    const fs::path file = engine::Assets::FindFile(assetPath, {extension});
    if (file.empty()) throw std::runtime_error(assetPath + extension + " doesn't exist");
    std::ifstream in(file);
    try {
        return nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(file.string() + ": " + e.what());
    }
}

// The first component of `type` in an object tree of a template.
const nlohmann::json* FindComponent(const nlohmann::json& object, const std::string& type) {
    // Depth first: an object's own components are checked before its children, and an earlier
    // child's whole subtree before the next child. The result points into `object`, so it is valid
    // only as long as that document; nullptr means no match.
    if (auto it = object.find("components"); it != object.end() && it->is_array())
        for (const auto& c : *it)
            if (c.value("type", "") == type) return &c;
    if (auto it = object.find("children"); it != object.end() && it->is_array())
        for (const auto& child : *it)
            if (const nlohmann::json* found = FindComponent(child, type)) return found;
    return nullptr;
}

// Follows the roster asset to each character's template and gathers what the pictures need. Keys
// read with at() are required and throw when absent, which ends the run in main; those read with
// value() fall back to a default.
std::vector<Character> ReadRoster() {
    const char* kRoster = "Prefabs/Game/Runner/CharacterStorage";
    std::vector<Character> roster;
    const nlohmann::json storage = ReadJson(kRoster, ".asset.json");
    for (const auto& entry : storage.at("characters")) {
        const std::string prefab = entry.at("prefab");
        const nlohmann::json doc = ReadJson(prefab, ".prefab.json");
        // These pointers refer to `doc`, so the values needed later are copied into the Character
        // before the iteration ends.
        const nlohmann::json* character = FindComponent(doc, "Character");
        const nlohmann::json* skin = FindComponent(doc, "SkinnedMeshRenderer");
        const nlohmann::json* stats = FindComponent(doc, "RunnerStats");
        if (!character || !skin)
            throw std::runtime_error(prefab + ": needs a Character and a SkinnedMeshRenderer");
        Character c;
        c.name = character->at("characterName");
        c.avatar = character->at("avatar");
        c.beforePic = character->at("beforePic");
        c.model = skin->at("model");
        c.materials = skin->value("materials", std::vector<std::string>{});
        // Stats are optional: without them the character has no muscle entries, and no weights are
        // set on its figure.
        if (stats)
            for (const auto& m : stats->value("muscleDatas", nlohmann::json::array()))
                c.muscles.emplace_back(m.value("shapeKey", ""), m.value("value", 0.0f));
        roster.push_back(std::move(c));
    }
    return roster;
}

void Save(const engine::Image& image, const fs::path& out, const std::string& assetPath) {
    // Asset paths have no extension. "Pictures/A" would become Pictures/A.png below the output
    // folder.
    const fs::path file = out / (assetPath + ".png");
    fs::create_directories(file.parent_path());
    engine::WritePng(file, image);
}

// The fallback covers both a material list that is too short and a material that doesn't load, so
// the flat drawing always has a colour.
Color MaterialColor(const std::vector<std::string>& materials, std::size_t i, Color fallback) {
    if (i >= materials.size()) return fallback;
    auto m = engine::Assets::Load<engine::Material>(materials[i]);
    return m ? m->color() : fallback;
}

// Without GL: the figure as flat shapes in its skin, clothes and hair colours.
engine::Image FlatPicture(const Character& c, int w, int h, bool wholeBody, Color background) {
    const Color skin = MaterialColor(c.materials, 0, Color(0.9f, 0.75f, 0.62f));
    const Color clothes = MaterialColor(c.materials, 1, Color(0.3f, 0.4f, 0.8f));
    const Color hair = MaterialColor(c.materials, 2, Color(0.15f, 0.1f, 0.08f));
    engine::Image img(w, h);
    // The whole figure at 192 pixels high gets 96 pixels per unit, which puts the feet at about
    // row 180. The avatar at 128 gets 140.8, so its lower edge cuts the body at a height of about
    // 1.2.
    const float s = wholeBody ? h / 2.0f : h * 1.1f;  // pixels per unit of height
    const float top = wholeBody ? h * 0.04f : h * 0.28f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Image rows run downwards but heights run upwards, so y is subtracted. `top` is the
            // row where the height is 1.85; fx is 0 in the middle column.
            const float fx = (x + 0.5f - w / 2.0f) / s, fy = 1.85f - (y + 0.5f - top) / s;
            Color col = background;
            // Distance from the head's centre scaled by its radii, so values below 1 lie inside
            // the ellipse.
            const float head = std::hypot(fx / 0.13f, (fy - 1.74f) / 0.15f);
            // Later shapes paint over earlier ones, so the order matters: the clothes cover the
            // bottom of the torso, the legs cover the lower part of the clothes, and the head
            // comes last. The legs leave a gap for |fx| below 0.03.
            if (std::abs(fx) < 0.17f && fy > 0.95f && fy < 1.55f) col = skin;
            if (std::abs(fx) < 0.17f && fy > 0.8f && fy < 1.0f) col = clothes;
            if (std::abs(std::abs(fx) - 0.1f) < 0.07f && fy > 0.05f && fy < 0.9f) col = skin;
            if (head < 1) col = fy > 1.8f ? hair : skin;
            std::uint8_t* p = img.Pixel(x, y);
            // Clamped before scaling, because converting a float outside the byte's range is
            // undefined.
            p[0] = static_cast<std::uint8_t>(std::clamp(col.r, 0.0f, 1.0f) * 255);
            p[1] = static_cast<std::uint8_t>(std::clamp(col.g, 0.0f, 1.0f) * 255);
            p[2] = static_cast<std::uint8_t>(std::clamp(col.b, 0.0f, 1.0f) * 255);
            p[3] = 255;
        }
    return img;
}

// One figure standing in the Idle pose's first frame, with the given shape weights.
engine::GameObject* StageFigure(const Character& c, bool thin) {
    auto model = engine::Assets::Load<engine::ModelData>(c.model);
    if (!model) throw std::runtime_error(c.model + " doesn't exist (generate the models first)");
    engine::GameObject* go = engine::GameObject::Create(c.name);
    engine::GameObject* body = engine::GameObject::Create("Body", go);
    // The renderer sits on a child named "Body" while the Animator goes on the parent, matching
    // the exported model, where the body and the joints hang under one root.
    auto* skin = body->AddComponent<engine::SkinnedMeshRenderer>();
    for (const std::string& m : c.materials)
        if (auto mat = engine::Assets::Load<engine::Material>(m)) skin->sharedMaterials.push_back(mat);
    skin->model = model;
    // Awake is called by hand once the model is assigned, and sharedMesh is used right after it to
    // look up the shapes. Keep this order.
    skin->Awake();
    // Muscles are matched to blend shapes by name. `thin` overrides the authored values with 0 but
    // still sets each listed shape.
    for (const auto& [key, value] : c.muscles)
        skin->SetBlendShapeWeight(skin->sharedMesh->GetBlendShapeIndex(key), thin ? 0.0f : value);
    // Builds a controller in memory with a single state, so no transition can leave the pose. The
    // clip is named by the model's path plus "#Idle": a model "Models/X" plays "Models/X#Idle".
    const std::string doc = R"({"default": "Idle", "states": [{"name": "Idle", "clip": ")" +
                            c.model + R"(#Idle"}]})";
    go->AddComponent<engine::Animator>()->SetController(
        engine::AnimatorController::Parse(doc, "portrait.controller.json", "Portrait"));
    return go;
}

// Takes one picture in a world shared by all of them: resize, stage the figure and camera, step,
// read the pixels, then remove both objects again. The sun set up in main stays.
engine::Image Render(engine::OffscreenSurface& surface, engine::World& world, const Character& c,
                     bool wholeBody, glm::ivec2 size, Color background) {
    surface.Resize(size);
    // wholeBody also decides the muscles: the full-length picture is the "before" one and shows
    // them at 0, while the avatar keeps the authored values.
    engine::GameObject* figure = StageFigure(c, wholeBody);
    engine::GameObject* camObj = engine::GameObject::Create("Portrait Camera");
    camObj->tag = "MainCamera";
    auto* cam = camObj->AddComponent<engine::Camera>();
    cam->clearFlags = engine::CameraClearFlags::SolidColor;
    cam->backgroundColor = background;
    cam->fieldOfView = wholeBody ? 28.0f : 24.0f;
    // The figure faces +z: the camera stands in front of it, looking back.
    if (wholeBody) {
        // Both views aim slightly below the camera's own height. This one stands 4.6 units away
        // and looks at the middle of the body; the avatar's stands 1.55 away and looks at the
        // head.
        camObj->transform().SetPosition({0, 1.0f, 4.6f});
        camObj->transform().LookAt({0, 0.93f, 0});
    } else {
        camObj->transform().SetPosition({0, 1.78f, 1.55f});
        camObj->transform().LookAt({0, 1.66f, 0});
    }
    world.Step(0.02f);
    world.Step(0.02f);
    // Must come after the steps that run with the figure in place and before Destroy, as the image
    // is taken from the surface's current content.
    engine::Image img = surface.ReadScreen();
    // The next call stages its figure at the same spot, so this one and its camera have to be gone
    // by then. The extra step runs the world once after the Destroy calls.
    engine::Destroy(figure);
    engine::Destroy(camObj);
    world.Step(0.02f);
    return img;
}

}  // namespace

// Returns 2 for wrong arguments and 1 for an exception. Falling back to flat pictures counts as
// success, so a build without GL still gets its files.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: flexrun_make_portraits OUTPUT_DIR\n";
        return 2;
    }
    try {
        const fs::path out = argv[1];
        engine::World world;
        const std::vector<Character> roster = ReadRoster();
        const glm::ivec2 avatarSize(128, 128), beforeSize(128, 192);
        const Color avatarBack(0.55f, 0.78f, 0.98f), beforeBack(0.92f, 0.92f, 0.95f);
        std::string why;
        // A null surface is an expected outcome here and selects the flat drawing for the whole
        // roster; the reason ends up in the warning.
        auto surface = engine::OffscreenSurface::Create(world, avatarSize, &why);
        if (surface) {
            // Fog and light are set once, as the pictures share the world. Fog is turned off so
            // that distance doesn't tint the figure.
            engine::RenderSettings::Current().fog = false;
            engine::GameObject* sun = engine::GameObject::Create("Sun");
            auto* light = sun->AddComponent<engine::Light>();
            light->color = Color(1.0f, 0.96f, 0.9f);
            light->intensity = 0.9f;
            sun->transform().SetEulerAngles({35, 200, 0});
        } else {
            std::cerr << "flexrun_make_portraits: warning: no offscreen GL context (" << why
                      << "); writing flat pictures instead\n";
        }
        for (const Character& c : roster) {
            std::cout << "portraits of " << c.name << " (" << c.model << ")"
                      << (surface ? "" : ", flat") << "\n";
            if (surface) {
                // The pixels from ReadScreen have the size passed in here, and both branches use
                // the same sizes and backgrounds, so a flat picture can stand in for a rendered
                // one.
                Save(Render(*surface, world, c, false, avatarSize, avatarBack), out, c.avatar);
                Save(Render(*surface, world, c, true, beforeSize, beforeBack), out, c.beforePic);
            } else {
                Save(FlatPicture(c, avatarSize.x, avatarSize.y, false, avatarBack), out, c.avatar);
                Save(FlatPicture(c, beforeSize.x, beforeSize.y, true, beforeBack), out,
                     c.beforePic);
            }
        }
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "flexrun_make_portraits: " << e.what() << "\n";
        return 1;
    }
}
