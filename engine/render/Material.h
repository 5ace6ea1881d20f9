#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/assets/AssetTraits.h"
#include "engine/platform/Color.h"
#include "engine/render/Texture.h"

namespace engine {

// How a surface is drawn: a shader name and named properties. Shaders of the renderer:
//   "Lit"          opaque, one directional light, ambient and fog; _Color x _MainTex x vertex
//                  colour (the default);
//   "Skin"         "Lit" plus a tint texture blended over the base colour:
//                  mix(base, tint.rgb, _TintPercent x tint.a), with the tint texture in
//                  "Texture2D_a69449f194cb46669f4485fa6e24eeda";
//   "Unlit"        _Color x _MainTex x vertex colour, no light (fog still applies);
//   "Transparent"  "Lit" blended by alpha, drawn after opaque objects, back to front;
//   "UnlitTransparent", "Sprite", "Particle" (additive-free alpha blending), "Text".
// Unknown shader names draw as "Lit". Property names are free; the renderer reads _Color,
// _MainTex, _TintPercent, the tint texture above and _Cull (0 off, 2 back faces, the default).
// A material is shared by every renderer that lists it; Renderer::material() makes a per-
// renderer instance (a copy) when an object needs its own colour.
class Material {
public:
    static constexpr const char* kTintTexture = "Texture2D_a69449f194cb46669f4485fa6e24eeda";
    static constexpr const char* kTintPercent = "_TintPercent";

    explicit Material(std::string shaderName = "Lit") : shader(std::move(shaderName)) {}

    std::string name;
    std::string shader;
    // Draw order among transparent objects with equal depth; higher draws later.
    int renderQueue() const;
    bool transparent() const;

    // The main colour (_Color), white unless set.
    Color color() const { return GetColor("_Color"); }
    void SetColor(const Color& c) { SetColor("_Color", c); }
    std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }

    bool HasProperty(std::string_view property) const;
    // Colours default to white, floats to 0, textures to none.
    Color GetColor(std::string_view property) const;
    void SetColor(std::string_view property, const Color& c);
    float GetFloat(std::string_view property) const;
    void SetFloat(std::string_view property, float value);
    std::shared_ptr<Texture> GetTexture(std::string_view property) const;
    void SetTexture(std::string_view property, std::shared_ptr<Texture> texture);

    const std::map<std::string, Color, std::less<>>& colors() const { return colors_; }
    const std::map<std::string, float, std::less<>>& floats() const { return floats_; }
    const std::map<std::string, std::shared_ptr<Texture>, std::less<>>& textures() const {
        return textures_;
    }

private:
    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
};

// Materials are JSON files (".mat.json"):
//   { "shader": "Skin",
//     "colors":   { "_Color": [1, 0.8, 0.7, 1] },          RGBA, 0..1 (alpha optional)
//     "floats":   { "_TintPercent": 0 },
//     "textures": { "_MainTex": "Models/Runner/Skin" } }   asset paths of PNG textures
// Every key is optional; a malformed file or a missing texture throws AssetError naming it.
template <>
struct AssetTraits<Material> {
    static std::vector<std::string> Extensions() { return {".mat.json"}; }
    static std::shared_ptr<Material> Load(const std::filesystem::path& file,
                                          std::string_view assetPath);
};

}  // namespace engine
