// Loaders of the render assets (materials, meshes, render targets, sprites) and the readers of
// the render components' authored fields in templates.
#include <fstream>

#include "engine/assets/Assets.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ModelData.h"
#include "engine/platform/Json.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelImporter.h"
#include "engine/assets/JsonFile.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"

namespace engine {
namespace {

// Reads three or four numbers, with alpha staying 1 when it is left out: [1, 0.5, 0.25] becomes
// (1, 0.5, 0.25, 1). Values are not limited to 0..1. `what` opens the error message, so callers
// put the file and the entry's name in it.
Color ReadColor(const Json& j, const std::string& what) {
    if (!j.is_array() || j.size() < 3 || j.size() > 4)
        throw AssetError(what + " must be [r, g, b] or [r, g, b, a]");
    float c[4] = {0, 0, 0, 1};
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) throw AssetError(what + " must hold numbers");
        c[i] = j[i].get<float>();
    }
    return {c[0], c[1], c[2], c[3]};
}

}  // namespace

// Starts from a default Material and applies the entries found in the file, so a key that is left
// out keeps the Material's default. An AssetError on a bad entry abandons the whole material, and
// a half-filled one is never returned.
std::shared_ptr<Material> AssetTraits<Material>::Load(const std::filesystem::path& file,
                                                      std::string_view assetPath) {
    const Json j = ReadJsonFile(file);
    const std::string where = "material '" + file.string() + "'";
    if (!j.is_object()) throw AssetError(where + " must be a JSON object");
    auto m = std::make_shared<Material>();
    m->name = std::string(assetPath);
    for (const auto& [key, value] : j.items()) {
        if (key == "shader") {
            if (!value.is_string()) throw AssetError(where + ": \"shader\" must be a string");
            m->shader = value.get<std::string>();
            // The name is checked while loading, so a misspelt shader is reported together with
            // its file.
            if (!Material::IsKnownShader(m->shader.str()))
                throw AssetError(where + ": unknown shader \"" + m->shader.str() + "\"");
        } else if (key == "colors") {
            if (!value.is_object()) throw AssetError(where + ": \"colors\" must be an object");
            for (const auto& [name, c] : value.items())
                m->SetColor(name, ReadColor(c, where + ": colour \"" + name + "\""));
        } else if (key == "floats") {
            if (!value.is_object()) throw AssetError(where + ": \"floats\" must be an object");
            for (const auto& [name, f] : value.items()) {
                if (!f.is_number())
                    throw AssetError(where + ": float \"" + name + "\" must be a number");
                m->SetFloat(name, f.get<float>());
            }
        } else if (key == "textures") {
            if (!value.is_object()) throw AssetError(where + ": \"textures\" must be an object");
            for (const auto& [name, t] : value.items()) {
                // A null entry counts as no texture given: the property is left unset and no error
                // is raised.
                if (t.is_null()) continue;
                if (!t.is_string())
                    throw AssetError(where + ": texture \"" + name + "\" must be an asset path");
                auto tex = Assets::Load<Texture2D>(t.get<std::string>());
                // Load can give null for a path that names no asset. Here that becomes an error,
                // so a material never holds a null texture under a name its file assigned.
                if (!tex)
                    throw AssetError(where + ": texture \"" + name + "\" names '" +
                                     t.get<std::string>() + "', which doesn't exist");
                m->SetTexture(name, std::move(tex));
            }
        } else if (key == "overlay") {
            const Json& overlay = value;  // a lambda may not capture a structured binding here
            // Checks and converts one overlay field. The object check comes first, so an overlay
            // that is, say, a number fails with the same message as one that lacks a field.
            const auto name = [&](const char* field) {
                if (!overlay.is_object() || !overlay.contains(field) || !overlay[field].is_string())
                    throw AssetError(where + ": \"overlay\" needs the property names \"texture\" "
                                             "and \"percent\"");
                return Material::PropertyToId(overlay[field].get<std::string>());
            };
            // The overlay holds the ids of two properties, not their values. With "_TintTex" and
            // "_TintPercent", the texture and the amount are whatever the material has under those
            // names, so it does not matter whether "overlay" is read before or after "textures"
            // and "floats".
            m->overlay = Material::Overlay{name("texture"), name("percent")};
        } else {
            throw AssetError(where + ": unknown key \"" + key + "\"");
        }
    }
    return m;
}

// Gives the first mesh of a model file as an asset of its own. The meshes are counted before index
// 0 is asked for, so an empty model ends in an error that names the file.
std::shared_ptr<Mesh> AssetTraits<Mesh>::Load(const std::filesystem::path& file,
                                              std::string_view assetPath) {
    std::shared_ptr<const ModelData> model = ModelData::Read(file);
    if (model->meshes.empty()) throw AssetError("model '" + file.string() + "' has no mesh");
    // The mesh is copied because its name is changed on the next line. Renaming the importer's own
    // object would change it for everyone who holds it.
    auto mesh = std::make_shared<Mesh>(*ModelImporter::GetMesh(model, 0));
    mesh->name = std::string(assetPath);
    return mesh;
}

// Reads the size of a render target. Every field is optional: {"width": 320, "height": 200} gives
// 320 x 200 with depth 24, and an empty object gives 256 x 256.
std::shared_ptr<RenderTexture> AssetTraits<RenderTexture>::Load(const std::filesystem::path& file,
                                                                std::string_view) {
    const Json j = ReadJsonFile(file);
    const std::string where = "render target '" + file.string() + "'";
    // Returns the fallback only for an absent key. A value that is present but unusable, such as
    // 0, 1.5 or "320", is an error and is not replaced by the fallback.
    const auto size = [&](const char* key, int fallback) {
        if (!j.is_object()) throw AssetError(where + " must be a JSON object");
        if (!j.contains(key)) return fallback;
        const Json& v = j[key];
        if (!v.is_number_integer() || v.get<int>() < 1 || v.get<int>() > 8192)
            throw AssetError(where + ": \"" + key + "\" must be a whole number from 1 to 8192");
        return v.get<int>();
    };
    // Unknown keys are rejected before any size is read, so a misspelt "widht" is reported instead
    // of quietly giving the default width.
    for (const auto& [key, value] : j.items())
        if (key != "width" && key != "height" && key != "depth")
            throw AssetError(where + ": unknown key \"" + key + "\"");
    return std::make_shared<RenderTexture>(size("width", 256), size("height", 256),
                                           j.contains("depth") ? size("depth", 24) : 24);
}

// Wraps a whole picture file in a sprite. The file has already been found, so the texture loader
// is called on it directly and not through Assets::Load.
std::shared_ptr<Sprite> AssetTraits<Sprite>::Load(const std::filesystem::path& file,
                                                  std::string_view assetPath) {
    return Sprite::Create(AssetTraits<Texture2D>::Load(file, assetPath));
}

namespace {

// The fields that all renderer components have in common. MeshRenderer is registered with this
// function alone; the skinned, sprite and text readers call it first and then read their own
// fields.
void ReadRenderer(Renderer& r, FieldReader& f) {
    f.Read("materials", r.sharedMaterials)
        .Read("visible", r.visible)
        .Read("sortingOrder", r.sortingOrder);
}

// Ties the names used in template files to the enum's values. Changing a string breaks templates
// that use it, and a new enum value needs an entry here before it can be written by name.
const EnumRegistrar<CameraClearFlags> clearFlagNames({{"Skybox", CameraClearFlags::Skybox},
                                                      {"SolidColor", CameraClearFlags::SolidColor},
                                                      {"Depth", CameraClearFlags::Depth},
                                                      {"Nothing", CameraClearFlags::Nothing}});
const EnumRegistrar<TextAnchor> anchorNames({{"UpperLeft", TextAnchor::UpperLeft},
                                             {"UpperCenter", TextAnchor::UpperCenter},
                                             {"UpperRight", TextAnchor::UpperRight},
                                             {"MiddleLeft", TextAnchor::MiddleLeft},
                                             {"MiddleCenter", TextAnchor::MiddleCenter},
                                             {"MiddleRight", TextAnchor::MiddleRight},
                                             {"LowerLeft", TextAnchor::LowerLeft},
                                             {"LowerCenter", TextAnchor::LowerCenter},
                                             {"LowerRight", TextAnchor::LowerRight}});

// The registrars do their work when they are constructed, so nothing needs to refer to these
// objects by name. The string is the "type" a template gives for the component, and the function
// copies the authored fields into it.
const ComponentRegistrar<MeshFilter> meshFilterReader("MeshFilter",
                                                      [](MeshFilter& c, FieldReader& f) {
                                                          f.Read("mesh", c.sharedMesh);
                                                      });
const ComponentRegistrar<MeshRenderer> meshRendererReader("MeshRenderer", ReadRenderer);
// Here "mesh" is read into meshName, to be used with the model, whereas for a MeshFilter the same
// key fills the mesh itself.
const ComponentRegistrar<SkinnedMeshRenderer> skinnedReader(
    "SkinnedMeshRenderer", [](SkinnedMeshRenderer& c, FieldReader& f) {
        ReadRenderer(c, f);
        std::shared_ptr<ModelData> model;
        f.Read("model", model).Read("mesh", c.meshName);
        // The model goes through a local variable, so a template that names none leaves the
        // component's current model in place.
        if (model) c.model = std::move(model);
    });
// "targetTexture" is given as an asset path, such as "T/Photo", and arrives as a loaded
// RenderTexture. "depth" is the camera's place in the drawing order and has nothing to do with the
// "depth" of a render target file.
const ComponentRegistrar<Camera> cameraReader("Camera", [](Camera& c, FieldReader& f) {
    f.Read("fieldOfView", c.fieldOfView)
        .Read("nearClipPlane", c.nearClipPlane)
        .Read("farClipPlane", c.farClipPlane)
        .Read("orthographic", c.orthographic)
        .Read("orthographicSize", c.orthographicSize)
        .Read("clearFlags", c.clearFlags)
        .Read("backgroundColor", c.backgroundColor)
        .Read("depth", c.depth)
        .Read("cullingMask", c.cullingMask)
        .Read("targetTexture", c.targetTexture);
});
const ComponentRegistrar<Light> lightReader("Light", [](Light& c, FieldReader& f) {
    f.Read("color", c.color).Read("intensity", c.intensity);
});
const ComponentRegistrar<SpriteRenderer> spriteReader("SpriteRenderer", [](SpriteRenderer& c,
                                                                           FieldReader& f) {
    ReadRenderer(c, f);
    f.Read("sprite", c.sprite).Read("color", c.color).Read("flipX", c.flipX).Read("flipY", c.flipY);
});
// "anchor" takes one of the names registered in anchorNames above, for example "LowerCenter".
const ComponentRegistrar<TextMesh> textReader("TextMesh", [](TextMesh& c, FieldReader& f) {
    ReadRenderer(c, f);
    f.Read("text", c.text)
        .Read("font", c.font)
        .Read("fontSize", c.fontSize)
        .Read("characterSize", c.characterSize)
        .Read("anchor", c.anchor)
        .Read("color", c.color)
        .Read("outlineWidth", c.outlineWidth)
        .Read("outlineColor", c.outlineColor)
        .Read("billboard", c.billboard);
});

}  // namespace
}  // namespace engine
