/*
 * Converts JSON values into C++ fields and reports bad ones with file, object, component and
 * field. Take looks a field up and notes its name, a ReadValue overload checks and converts the
 * value, and CheckAllRead finally rejects keys nobody asked for. Errors funnel through FailAt,
 * which throws AssetError, so code after a failed check does not run. References to objects go
 * through the context's resolver or load another template by way of Assets.
 */
#include "engine/assets/FieldReader.h"


#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"
#include "engine/platform/TypeName.h"

namespace engine {

namespace {

std::string Shown(const Json& j) {
    // Only scalars are shown: dumping a deeply nested value would recurse without bound.
    if (j.is_structured()) return std::string(j.type_name());
    std::string text = j.dump();
    // Cut to 37 characters plus three dots, so the shown text is at most 40 bytes long.
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return std::string(j.type_name()) + " " + text;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Root "Gate" with node path "Left/Label" gives "Gate/Left/Label"; with both empty the result is
// empty and FailAt leaves the object out.
std::string FieldReader::Context::ObjectPath() const {
    if (nodePath.empty()) return std::string(rootName);
    return std::string(rootName) + "/" + std::string(nodePath);
}

FieldReader::FieldReader(const Json& object, const Context& context)
    : FieldReader(object, context, nullptr) {}

// Object, context and prefix are kept as pointers, so the caller must keep them alive while the
// reader is in use.
FieldReader::FieldReader(const Json& object, const Context& context, const Path* prefix)
    : object_(&object), context_(&context), prefix_(prefix) {
    if (context_->checkUnknown && object_->is_object()) taken_.reserve(object_->size());
}

const Json* FieldReader::Take(std::string_view name) {
    if (!object_->is_object()) return nullptr;
    // The object's own map: Read asks for every field a type has, most of them absent, and
    // the JSON library's iterators cost more than the look-up.
    const auto& fields = object_->get_ref<const Json::object_t&>();
    const auto it = fields.find(name);
    // nullptr means the key is absent; a key written as null yields a pointer to a JSON null.
    if (it == fields.end()) return nullptr;
    // Noted before the value is converted, so a field counts as read once it has been asked for.
    if (context_->checkUnknown) taken_.push_back(name);
    return &it->second;
}

// Does not mark the field as taken: a key only tested here is still unknown to CheckAllRead.
bool FieldReader::Has(std::string_view name) const {
    return object_->is_object() && object_->contains(name);
}

std::string FieldReader::Describe(const Path& path) const {
    std::vector<const Path*> chain;
    // Parents are linked from the innermost part outwards, hence the reversed walks below. A
    // prefix of "items" and index 2 with the path "value" becomes "items[2].value".
    for (const Path* p = &path; p; p = p->parent) chain.push_back(p);
    std::string out;
    auto append = [&](const Path* p) {
        // A negative index marks a named part; indexes attach without a dot.
        if (p->index >= 0)
            out += "[" + std::to_string(p->index) + "]";
        else {
            if (!out.empty()) out += ".";
            out += std::string(p->name);
        }
    };
    // The nested reader's prefix chain comes first.
    std::vector<const Path*> prefixChain;
    for (const Path* p = prefix_; p; p = p->parent) prefixChain.push_back(p);
    for (auto it = prefixChain.rbegin(); it != prefixChain.rend(); ++it) append(*it);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) append(*it);
    return out;
}

void FieldReader::Fail(std::string_view field, std::string_view problem) const {
    FailAt(Path{nullptr, field, -1}, problem);
}

// Builds messages such as "a.json: object 'Gate', component GateView, field 'value': expected a
// number, got string "x"". It always throws, and callers depend on that by not returning after it.
void FieldReader::FailAt(const Path& path, std::string_view problem) const {
    std::string message(context_->file);
    const std::string object = context_->ObjectPath();
    if (!object.empty()) message += ": object '" + object + "'";
    if (!context_->owner.empty())
        message += std::string(object.empty() ? ": " : ", ") +
                   (context_->isComponent ? "component " : "") + std::string(context_->owner);
    message += ", field '" + Describe(path) + "': " + std::string(problem);
    throw AssetError(message);
}

void FieldReader::Expected(const Path& path, std::string_view what, const Json& got) const {
    FailAt(path, "expected " + std::string(what) + ", got " + Shown(got));
}

// Call this after the last read, since any key not yet taken is reported, and the first one found
// ends the check.
void FieldReader::CheckAllRead() const {
    if (!context_->checkUnknown || !object_->is_object()) return;
    for (auto it = object_->begin(); it != object_->end(); ++it) {
        const std::string& key = it.key();
        // These keys are exempt only at the top level. Inside a nested record, which has a prefix,
        // "type" or "enabled" must be read like any other field.
        if (!prefix_ && (key == "type" || (context_->isComponent && key == "enabled"))) continue;
        if (std::find(taken_.begin(), taken_.end(), key) != taken_.end()) continue;
        FailAt(Path{nullptr, key, -1}, "unknown field");
    }
}

void FieldReader::ReadValue(const Json& j, bool& out, const Path& p) const {
    // No conversion from numbers or strings: 1 is not true. The check throws before out is
    // touched, so a default already in the field survives a failure.
    if (!j.is_boolean()) Expected(p, "true or false", j);
    out = j.get<bool>();
}

void FieldReader::ReadValue(const Json& j, double& out, const Path& p) const {
    // Whole numbers pass too, so 3 is as good as 3.0 for a floating-point field.
    if (!j.is_number()) Expected(p, "a number", j);
    out = j.get<double>();
}

void FieldReader::ReadValue(const Json& j, float& out, const Path& p) const {
    double d = 0;
    ReadValue(j, d, p);
    out = static_cast<float>(d);
}

void FieldReader::ReadValue(const Json& j, std::string& out, const Path& p) const {
    if (!j.is_string()) Expected(p, "a string", j);
    out = j.get_ref<const std::string&>();
}

namespace {
// Returns false on any mismatch and may by then have written some components, so callers must
// treat false as a failure; those below throw.
template <int N, class V>
bool ReadVector(const Json& j, V& out) {
    static constexpr const char* kNames[] = {"x", "y", "z", "w"};
    if (j.is_array()) {
        if (j.size() != static_cast<std::size_t>(N)) return false;
        for (int i = 0; i < N; ++i) {
            if (!j[i].is_number()) return false;
            out[i] = j[i].template get<float>();
        }
        return true;
    }
    if (j.is_object()) {
        // Equal size plus every name found below rules out extra keys: for N = 2, {"x": 1, "y": 2,
        // "z": 3} is refused.
        if (j.size() != static_cast<std::size_t>(N)) return false;
        for (int i = 0; i < N; ++i) {
            auto it = j.find(kNames[i]);
            if (it == j.end() || !it->is_number()) return false;
            out[i] = it->template get<float>();
        }
        return true;
    }
    return false;
}
}  // namespace

void FieldReader::ReadValue(const Json& j, glm::vec2& out, const Path& p) const {
    if (!ReadVector<2>(j, out)) Expected(p, "a 2D vector [x, y]", j);
}
void FieldReader::ReadValue(const Json& j, glm::vec3& out, const Path& p) const {
    if (!ReadVector<3>(j, out)) Expected(p, "a 3D vector [x, y, z]", j);
}
void FieldReader::ReadValue(const Json& j, glm::vec4& out, const Path& p) const {
    if (!ReadVector<4>(j, out)) Expected(p, "a 4D vector [x, y, z, w]", j);
}
void FieldReader::ReadValue(const Json& j, glm::quat& out, const Path& p) const {
    glm::vec3 degrees(0.0f);
    if (!ReadVector<3>(j, degrees)) Expected(p, "Euler angles in degrees [x, y, z]", j);
    // Files hold three angles in degrees, so a four-element quaternion is refused above.
    out = QuatFromEuler(degrees);
}

void FieldReader::ReadValue(const Json& j, Color& out, const Path& p) const {
    constexpr const char* kWhat = "a colour [r, g, b], [r, g, b, a] or \"#rrggbb(aa)\"";
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            // Alpha starts at 255, so "#rrggbb" is opaque.
            int bytes[4] = {0, 0, 0, 255};
            bool ok = true;
            // Each step takes two digits after the '#': i = 0, 2, 4 and, with nine characters, 6.
            // "#ff8000" gives 255, 128, 0 and keeps alpha at 255.
            for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
                const int hi = HexDigit(s[i + 1]), lo = HexDigit(i + 2 < s.size() ? s[i + 2] : 'x');
                // A bad digit makes the computed byte meaningless; clearing ok keeps it from being
                // used.
                if (hi < 0 || lo < 0) ok = false;
                bytes[i / 2] = hi * 16 + lo;
            }
            if (ok) {
                out = Color::FromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
                return;
            }
        }
        // Throws for every string that was not a valid colour, so only other JSON types reach the
        // array check.
        Expected(p, kWhat, j);
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) Expected(p, kWhat, j);
    // The fourth component stays 1 when the array has three.
    float c[4] = {0, 0, 0, 1};
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) Expected(p, kWhat, j);
        c[i] = j[i].get<float>();
    }
    out = Color(c[0], c[1], c[2], c[3]);
}

std::int64_t FieldReader::ReadInteger(const Json& j, std::int64_t lo, std::int64_t hi,
                                      const Path& p) const {
    if (j.is_number_integer()) {
        if (j.is_number_unsigned()) {
            const std::uint64_t u = j.get<std::uint64_t>();
            // Compared as unsigned, because a value above the signed range would turn negative if
            // converted first. This branch tests only hi, so it relies on lo being at most 0 and
            // hi not being negative.
            if (u > static_cast<std::uint64_t>(hi)) Expected(p, "a smaller whole number", j);
            return static_cast<std::int64_t>(u);
        }
        const std::int64_t v = j.get<std::int64_t>();
        if (v < lo || v > hi)
            Expected(p, "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi),
                     j);
        return v;
    }
    if (j.is_number_float()) {
        const double d = j.get<double>();
        // 3.0 is accepted as 3, while 3.5 falls through to the error below.
        if (std::floor(d) == d && d >= static_cast<double>(lo) && d <= static_cast<double>(hi))
            return static_cast<std::int64_t>(d);
    }
    Expected(p, "a whole number", j);
}

std::int64_t FieldReader::ReadEnum(const Json& j, std::type_index type, const Path& p) const {
    const auto* names = EnumRegistry::Instance().Find(type);
    if (j.is_string() && names) {
        const std::string& s = j.get_ref<const std::string&>();
        // Names must match exactly, including case.
        for (const auto& [name, value] : *names)
            if (name == s) return value;
        std::string list;
        for (const auto& entry : *names) list += (list.empty() ? "" : ", ") + entry.first;
        FailAt(p, "unknown name \"" + s + "\" (expected one of " + list + ")");
    }
    if (j.is_number_integer()) {
        const std::int64_t v = j.get<std::int64_t>();
        // With registered names a number must belong to a member; an enum without names accepts
        // any integer here and no strings.
        if (names) {
            for (const auto& entry : *names)
                if (entry.second == v) return v;
            FailAt(p, "no member has the number " + std::to_string(v));
        }
        return v;
    }
    Expected(p, names ? "a member name or number" : "a number", j);
}

GameObject* FieldReader::ResolveObject(const Json& value, std::string_view field) const {
    return ResolveAt(value, Path{nullptr, field, -1});
}

// Accepts null, a string path within the same template, or an object naming another template.
// Everything else throws, so nullptr is returned only for an authored null.
GameObject* FieldReader::ResolveAt(const Json& j, const Path& p) const {
    if (j.is_null()) return nullptr;
    if (j.is_string()) {
        // Without a resolver there is no surrounding template in which to search for a plain path.
        if (!context_->resolver)
            FailAt(p, "a data asset has no objects to refer to; write {\"prefab\": path}");
        const std::string& path = j.get_ref<const std::string&>();
        GameObject* found = context_->resolver->FindObject(path);
        if (!found) FailAt(p, "no object '" + path + "' in the template");
        return found;
    }
    if (j.is_object() && j.contains("prefab")) {
        const Json& prefabPath = j["prefab"];
        std::string inner;
        // Every key is checked, so a misspelt one, or a "path" that is not a string, is an error
        // instead of being ignored.
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() == "prefab") continue;
            if (it.key() == "path" && it->is_string()) {
                inner = it->get<std::string>();
                continue;
            }
            Expected(p, "a reference {\"prefab\": path, \"path\": object}", j);
        }
        if (!prefabPath.is_string()) Expected(p, "a template's asset path", prefabPath);
        const std::string& path = prefabPath.get_ref<const std::string&>();
        std::shared_ptr<Prefab> prefab;
        try {
            prefab = Assets::Load<Prefab>(path);
        } catch (const AssetError& e) {
            // Rethrown with this file and field in front, so the message shows who referred to the
            // broken template as well as what is wrong in it.
            FailAt(p, std::string("the template cannot be loaded: ") + e.what());
        }
        if (!prefab) MissingAsset(path, p);
        // inner is still empty when no "path" was written, and FindNode receives it as such.
        const int node = prefab->FindNode(inner);
        if (node < 0) FailAt(p, "no object '" + inner + "' in the template '" + path + "'");
        // A raw pointer into the template's prototype: the local shared_ptr ends here, so the
        // asset cache or another owner must keep the template alive.
        return prefab->PrototypeObject(node);
    }
    Expected(p, "an object path, {\"prefab\": path} or null", j);
}

void FieldReader::ReadValue(const Json& j, GameObject*& out, const Path& p) const {
    out = ResolveAt(j, p);
}

void FieldReader::ReadValue(const Json& j, Transform*& out, const Path& p) const {
    GameObject* o = ResolveAt(j, p);
    out = o ? &o->transform() : nullptr;
}

// Checks only the form of the path, not whether the file exists; a missing asset is reported
// separately by MissingAsset.
void FieldReader::CheckAsset(const Json& j, const Path& p) const {
    if (!j.is_null() && !j.is_string()) Expected(p, "an asset path or null", j);
    if (j.is_string()) {
        try {
            Assets::CheckPath(j.get_ref<const std::string&>());
        } catch (const AssetError& e) {
            // CheckPath knows only the path, so its message is wrapped to name the field as well.
            FailAt(p, e.what());
        }
    }
}

void FieldReader::MissingAsset(const std::string& path, const Path& p) const {
    FailAt(p, "no asset '" + path + "' of this type");
}

void FieldReader::MissingComponent(GameObject& o, std::type_index type, const Path& p) const {
    // Prefers the name that templates use; a type that was never registered falls back to its C++
    // type name.
    const ComponentType* registered = ComponentRegistry::Instance().Find(type);
    FailAt(p, "object '" + o.name + "' has no component " +
                  (registered ? registered->name : engine::TypeName(type)));
}

}  // namespace engine
