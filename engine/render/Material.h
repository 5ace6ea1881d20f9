#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/assets/AssetTraits.h"
#include "engine/platform/Color.h"
#include "engine/render/Texture.h"

namespace engine {

// A material property's name as a small number: the same name gives the same id for the whole
// run, so the renderer resolves the names it reads once instead of on every draw.
struct PropertyId {
    std::uint32_t value = 0;
    friend bool operator==(PropertyId, PropertyId) = default;
};

// The renderer's shaders; unknown names draw as Lit.
enum class ShaderId : std::uint8_t {
    Lit, Skin, Unlit, Transparent, UnlitTransparent, Sprite, Particle, Text, Count
};

// A shader's name and its id, resolved when the name is set (so drawing never compares names).
class ShaderName {
public:
    ShaderName(const char* name = "Lit") : ShaderName(std::string_view(name)) {}
    ShaderName(std::string_view name) : ShaderName(std::string(name)) {}
    ShaderName(std::string name);

    const std::string& str() const { return name_; }
    operator const std::string&() const { return name_; }
    ShaderId id() const { return id_; }
    friend bool operator==(const ShaderName& a, std::string_view b) { return a.name_ == b; }
    friend std::ostream& operator<<(std::ostream& out, const ShaderName& s);

private:
    std::string name_;
    ShaderId id_ = ShaderId::Lit;
};

// How a surface is drawn: a shader name and named properties. Shaders of the renderer:
//   "Lit"          opaque, one directional light, ambient and fog; _Color x _MainTex x vertex
//                  colour (the default);
//   "Skin"         "Lit" plus an overlay texture blended over the base colour:
//                  mix(base, overlay.rgb, percent x overlay.a), the texture and the percent
//                  taken from the properties the material names in `overlay` (a material
//                  file's "overlay": {"texture": NAME, "percent": NAME});
//   "Unlit"        _Color x _MainTex x vertex colour, no light (fog still applies);
//   "Transparent"  "Lit" blended by alpha, drawn after opaque objects, back to front;
//   "UnlitTransparent", "Sprite", "Particle" (additive-free alpha blending), "Text".
// Unknown shader names draw as "Lit"; a material file naming one is an error. Property names
// are free; the renderer reads _Color, _MainTex, _Cull (0 off, 2 back faces, the default) and
// the overlay's two properties.
// Properties are kept by id: the string forms resolve the name (a hash lookup, no allocation
// once the name is known); the PropertyId forms skip even that.
// A material is shared by every renderer that lists it; Renderer::material() makes a per-
// renderer instance (a copy) when an object needs its own colour.
class Material {
public:
    // The id of a property name, made on first use.
    static PropertyId PropertyToId(std::string_view property);
    static const std::string& PropertyName(PropertyId id);
    // Ids of the properties the renderer reads.
    static PropertyId ColorId();
    static PropertyId MainTexId();
    static PropertyId CullId();

    explicit Material(std::string shaderName = "Lit") : shader(std::move(shaderName)) {}

    // Whether `name` is one of the renderer's shaders listed above.
    static bool IsKnownShader(std::string_view name);

    std::string name;
    ShaderName shader;
    // The properties the "Skin" shader blends over the base colour; the game names them.
    struct Overlay {
        PropertyId texture;
        PropertyId percent;
    };
    std::optional<Overlay> overlay;
    // Draw order among transparent objects with equal depth; higher draws later.
    int renderQueue() const;
    bool transparent() const;

    // The main colour (_Color), white unless set.
    Color color() const { return GetColor(ColorId()); }
    void SetColor(const Color& c) { SetColor(ColorId(), c); }
    std::shared_ptr<Texture> mainTexture() const { return GetTexture(MainTexId()); }
    void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture(MainTexId(), std::move(t)); }

    bool HasProperty(std::string_view property) const { return HasProperty(PropertyToId(property)); }
    bool HasProperty(PropertyId property) const;
    // Colours default to white, floats to 0, textures to none.
    Color GetColor(std::string_view property) const { return GetColor(PropertyToId(property)); }
    Color GetColor(PropertyId property) const;
    void SetColor(std::string_view property, const Color& c) { SetColor(PropertyToId(property), c); }
    void SetColor(PropertyId property, const Color& c);
    float GetFloat(std::string_view property) const { return GetFloat(PropertyToId(property)); }
    float GetFloat(PropertyId property) const;
    void SetFloat(std::string_view property, float v) { SetFloat(PropertyToId(property), v); }
    void SetFloat(PropertyId property, float value);
    std::shared_ptr<Texture> GetTexture(std::string_view property) const {
        return GetTexture(PropertyToId(property));
    }
    std::shared_ptr<Texture> GetTexture(PropertyId property) const;
    void SetTexture(std::string_view property, std::shared_ptr<Texture> texture) {
        SetTexture(PropertyToId(property), std::move(texture));
    }
    void SetTexture(PropertyId property, std::shared_ptr<Texture> texture);
    // The texture without a reference count change, for the renderer; nullptr when unset.
    const Texture* FindTexture(PropertyId property) const;

private:
    // A material has a handful of properties: a short list beats a tree.
    std::vector<std::pair<PropertyId, Color>> colors_;
    std::vector<std::pair<PropertyId, float>> floats_;
    std::vector<std::pair<PropertyId, std::shared_ptr<Texture>>> textures_;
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
