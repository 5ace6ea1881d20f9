/*
 * Keeps a material's colours, floats and textures as lists of id and value pairs, with property
 * names turned into numeric ids by one shared table. Getters and setters search only the list of
 * their own type, so one id can hold a colour and a float at once. A shader name is matched
 * against a fixed table when it is constructed, and the resulting id decides transparency and,
 * through it, the render queue.
 */
#include "engine/render/Material.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <ostream>
#include <unordered_map>

namespace engine {
namespace {

struct NameHash {
    using is_transparent = void;
    // With is_transparent and std::equal_to<>, a string_view can be looked up without building a
    // std::string; the standard guarantees that both hash alike.
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// The process-wide table of property names. Ids never change meaning, so it is not per World.
struct PropertyTable {
    std::unordered_map<std::string, std::uint32_t, NameHash, std::equal_to<>> ids;
    std::deque<std::string> names;  // by id; a deque keeps references stable as it grows
};

PropertyTable& Table() {
    // Built on first use, so ids can be requested even while other static objects are being
    // initialised.
    static PropertyTable table;
    return table;
}

template <class List>
auto Find(List& list, PropertyId id) {
    return std::find_if(list.begin(), list.end(), [id](const auto& p) { return p.first == id; });
}

template <class List, class Value>
void Set(List& list, PropertyId id, Value&& value) {
    // Overwriting an existing entry keeps each id at most once in a list, which lets Find stop at
    // the first match.
    auto it = Find(list, id);
    if (it == list.end())
        list.emplace_back(id, std::forward<Value>(value));
    else
        it->second = std::forward<Value>(value);
}

constexpr std::pair<std::string_view, ShaderId> kShaders[] = {
    {"Lit", ShaderId::Lit},
    {"Skin", ShaderId::Skin},
    {"Unlit", ShaderId::Unlit},
    {"Transparent", ShaderId::Transparent},
    {"UnlitTransparent", ShaderId::UnlitTransparent},
    {"Sprite", ShaderId::Sprite},
    {"Particle", ShaderId::Particle},
    {"Text", ShaderId::Text},
};

}  // namespace

ShaderName::ShaderName(std::string name) : name_(std::move(name)) {
    // An unknown name matches nothing and leaves id_ at its initial value, while name_ keeps the
    // text as given.
    for (const auto& [n, id] : kShaders)
        if (n == name_) id_ = id;
}

std::ostream& operator<<(std::ostream& out, const ShaderName& s) {
    return out << s.name_;
}

PropertyId Material::PropertyToId(std::string_view property) {
    PropertyTable& t = Table();
    if (auto it = t.ids.find(property); it != t.ids.end()) return {it->second};
    // The id is the count before the name is appended, so it is also the name's index: the first
    // name gets 0, the next 1.
    const auto id = static_cast<std::uint32_t>(t.names.size());
    t.names.emplace_back(property);
    t.ids.emplace(t.names.back(), id);
    return {id};
}

const std::string& Material::PropertyName(PropertyId id) {
    // An id beyond the table makes at() throw std::out_of_range.
    return Table().names.at(id.value);
}

PropertyId Material::ColorId() {
    static const PropertyId id = PropertyToId("_Color");
    return id;
}
PropertyId Material::MainTexId() {
    static const PropertyId id = PropertyToId("_MainTex");
    return id;
}
PropertyId Material::CullId() {
    static const PropertyId id = PropertyToId("_Cull");
    return id;
}

bool Material::IsKnownShader(std::string_view name) {
    for (const auto& [known, id] : kShaders)
        if (name == known) return true;
    return false;
}

bool Material::transparent() const {
    switch (shader.id()) {
        case ShaderId::Transparent:
        case ShaderId::UnlitTransparent:
        case ShaderId::Sprite:
        case ShaderId::Particle:
        case ShaderId::Text: return true;
        default: return false;
    }
}

int Material::renderQueue() const {
    return transparent() ? 3000 : 2000;
}

bool Material::HasProperty(PropertyId property) const {
    // Counts entries, not values: a texture set to null still makes the property present.
    return Find(colors_, property) != colors_.end() || Find(floats_, property) != floats_.end() ||
           Find(textures_, property) != textures_.end();
}

Color Material::GetColor(PropertyId property) const {
    auto it = Find(colors_, property);
    return it == colors_.end() ? Color::white() : it->second;
}

void Material::SetColor(PropertyId property, const Color& c) {
    Set(colors_, property, c);
}

float Material::GetFloat(PropertyId property) const {
    auto it = Find(floats_, property);
    return it == floats_.end() ? 0.0f : it->second;
}

void Material::SetFloat(PropertyId property, float value) {
    Set(floats_, property, value);
}

std::shared_ptr<Texture> Material::GetTexture(PropertyId property) const {
    auto it = Find(textures_, property);
    return it == textures_.end() ? nullptr : it->second;
}

const Texture* Material::FindTexture(PropertyId property) const {
    auto it = Find(textures_, property);
    // The pointer is borrowed: it lasts only while this material or another owner holds the
    // texture.
    return it == textures_.end() ? nullptr : it->second.get();
}

void Material::SetTexture(PropertyId property, std::shared_ptr<Texture> texture) {
    Set(textures_, property, std::move(texture));
}

}  // namespace engine
