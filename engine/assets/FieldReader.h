#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/assets/Assets.h"
#include "engine/platform/Color.h"
#include "engine/platform/Json.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace engine {

// Reads the authored fields of one component (or data asset, or nested record) from its JSON
// object. Readers registered with ComponentRegistrar / DataAssetRegistrar call Read once per
// field; a field missing from the file keeps the value the constructor gave it.
//
// Value forms accepted, by the C++ type of the field:
//   bool, integers, float, double     JSON booleans / numbers (integers must be whole and fit)
//   std::string                       a string
//   enums                             a number, or a name registered with EnumRegistrar
//   glm::vec2 / vec3 / vec4           [x, y(, z(, w))] or {"x": .., "y": .., ...}
//   glm::quat                         Euler angles in degrees, [pitch, yaw, roll]
//   engine::Color                     [r, g, b(, a)] in 0..1, or "#rrggbb" / "#rrggbbaa"
//   std::vector<T>                    an array of T's forms
//   GameObject*, Ref<GameObject>,     a path inside the same template: "" is the template's root,
//   Transform*, T* and Ref<T> for     "Body/Head" walks child names from the root; for a
//   a component type T                component type, the first T on that object. null: none.
//                                     {"prefab": "Prefabs/Game/Runner/RunnerA", "path": "Body"}:
//                                     the object (or its T) on another template's prototype
//                                     ("path" optional, default its root); the only form allowed
//                                     in data assets.
//   std::shared_ptr<T>                an asset path, loaded with Assets::Load<T>; null: none; an
//                                     asset that does not exist is an error
//   records                           a JSON object, read by `void ReadFields(Record&,
//                                     engine::FieldReader&)` found beside the record's type
// A value of the wrong form, a dangling reference or (when the document is checked, on its
// first load) a field that no Read asked for throws AssetError naming the file, the object
// path, the component and the field.
class FieldReader {
public:
    // Finds objects by path inside the template being read; absent for data assets.
    class Resolver {
    public:
        virtual ~Resolver() = default;
        // The object at `path` inside the template, or nullptr.
        virtual GameObject* FindObject(std::string_view path) = 0;
    };

    // Where the fields come from, for error messages. Views into strings that outlive the
    // reader (the template's own), so that a reader costs nothing until something fails.
    struct Context {
        std::string_view file;      // the asset's file
        std::string_view rootName;  // the template's root object; empty for data assets
        std::string_view nodePath;  // the object's path below the root ("Body/Head"), or ""
        std::string_view owner;     // the component or data-asset type
        Resolver* resolver = nullptr;
        bool checkUnknown = false;  // reject fields no Read asked for (first load of a document)
        bool isComponent = false;   // "enabled" is the component's own key, not a field
        // "GateView/Body/Head", or empty for data assets.
        std::string ObjectPath() const;
    };

    FieldReader(const Json& object, const Context& context);

    // Reads `name` into `out` when the field is present. Returns *this so calls chain.
    template <class T>
    FieldReader& Read(std::string_view name, T& out) {
        if (const Json* value = Take(name)) ReadValue(*value, out, Path{nullptr, name, -1});
        return *this;
    }
    bool Has(std::string_view name) const;
    // Reads a nested object field with fn(FieldReader&), as records are read.
    template <class Fn>
    FieldReader& ReadObject(std::string_view name, Fn&& fn) {
        if (const Json* value = Take(name)) ReadNested(*value, Path{nullptr, name, -1}, fn);
        return *this;
    }
    // Fails with a message naming this reader's file, object, owner and `field`.
    [[noreturn]] void Fail(std::string_view field, std::string_view problem) const;

    // Throws for a field of the object that no Read took, when the context checks them.
    void CheckAllRead() const;
    const Context& context() const { return *context_; }

    // The object a reference value names (see the forms above); nullptr for JSON null.
    GameObject* ResolveObject(const Json& value, std::string_view field) const;

private:
    // A field's name for messages, built only when something fails ("levels[2].color").
    struct Path {
        const Path* parent;
        std::string_view name;
        long index;
    };
    std::string Describe(const Path& path) const;
    [[noreturn]] void FailAt(const Path& path, std::string_view problem) const;
    [[noreturn]] void Expected(const Path& path, std::string_view what, const Json& got) const;
    const Json* Take(std::string_view name);

    FieldReader(const Json& object, const Context& context, const Path* prefix);

    void ReadValue(const Json& j, bool& out, const Path& p) const;
    void ReadValue(const Json& j, float& out, const Path& p) const;
    void ReadValue(const Json& j, double& out, const Path& p) const;
    void ReadValue(const Json& j, std::string& out, const Path& p) const;
    void ReadValue(const Json& j, glm::vec2& out, const Path& p) const;
    void ReadValue(const Json& j, glm::vec3& out, const Path& p) const;
    void ReadValue(const Json& j, glm::vec4& out, const Path& p) const;
    void ReadValue(const Json& j, glm::quat& out, const Path& p) const;
    void ReadValue(const Json& j, Color& out, const Path& p) const;
    void ReadValue(const Json& j, GameObject*& out, const Path& p) const;
    void ReadValue(const Json& j, Transform*& out, const Path& p) const;
    void ReadValue(const Json& j, Ref<GameObject>& out, const Path& p) const {
        GameObject* o = nullptr;
        ReadValue(j, o, p);
        out = Ref<GameObject>(o);
    }
    std::int64_t ReadInteger(const Json& j, std::int64_t lo, std::int64_t hi, const Path& p) const;
    std::int64_t ReadEnum(const Json& j, std::type_index type, const Path& p) const;
    GameObject* ResolveAt(const Json& j, const Path& p) const;
    void CheckAsset(const Json& j, const Path& p) const;
    [[noreturn]] void MissingAsset(const std::string& path, const Path& p) const;
    [[noreturn]] void MissingComponent(GameObject& o, std::type_index type, const Path& p) const;

    template <class T>
    void ReadValue(const Json& j, T& out, const Path& p) const {
        if constexpr (std::is_integral_v<T>) {
            constexpr auto kMax = std::numeric_limits<T>::max();
            constexpr std::int64_t kHi =
                static_cast<std::uint64_t>(kMax) > static_cast<std::uint64_t>(INT64_MAX)
                    ? INT64_MAX
                    : static_cast<std::int64_t>(kMax);
            out = static_cast<T>(
                ReadInteger(j, static_cast<std::int64_t>(std::numeric_limits<T>::min()), kHi, p));
        } else if constexpr (std::is_enum_v<T>) {
            out = static_cast<T>(ReadEnum(j, std::type_index(typeid(T)), p));
        } else if constexpr (std::is_pointer_v<T> &&
                             std::is_base_of_v<Component, std::remove_pointer_t<T>>) {
            out = nullptr;
            if (GameObject* o = ResolveAt(j, p)) {
                out = o->GetComponent<std::remove_pointer_t<T>>();
                if (!out) MissingComponent(*o, typeid(std::remove_pointer_t<T>), p);
            }
        } else if constexpr (IsRef<T>::value) {
            typename IsRef<T>::Target* raw = nullptr;
            ReadValue(j, raw, p);
            out = T(raw);
        } else if constexpr (IsSharedPtr<T>::value) {
            CheckAsset(j, p);
            if (j.is_null()) {
                out = nullptr;
            } else {
                const std::string& path = j.template get_ref<const std::string&>();
                using Target = typename IsSharedPtr<T>::Target;
                if constexpr (requires { AssetTraits<Target>::kSkipWhenMalformed; }) {
                    // A malformed file of this kind costs only itself (see AssetTraits).
                    if (!Assets::FindFile(path, AssetTraits<Target>::Extensions()).empty()) {
                        out = Assets::LoadOrSkip<Target>(path);
                        return;
                    }
                }
                auto asset = Assets::Load<Target>(path);
                if (!asset) MissingAsset(path, p);
                out = std::move(asset);
            }
        } else if constexpr (IsVector<T>::value) {
            if (!j.is_array()) Expected(p, "an array", j);
            out.clear();
            out.resize(j.size());
            for (std::size_t i = 0; i < j.size(); ++i)
                ReadValue(j[i], out[i], Path{&p, {}, static_cast<long>(i)});
        } else {
            ReadNested(j, p, [&](FieldReader& r) { ReadFields(out, r); });
        }
    }

    template <class Fn>
    void ReadNested(const Json& j, const Path& p, Fn&& fn) const {
        if (!j.is_object()) Expected(p, "an object", j);
        FieldReader nested(j, *context_, &p);
        fn(nested);
        nested.CheckAllRead();
    }

    template <class T>
    struct IsRef : std::false_type {};
    template <class T>
    struct IsRef<Ref<T>> : std::true_type {
        using Target = T;
    };
    template <class T>
    struct IsSharedPtr : std::false_type {};
    template <class T>
    struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {
        using Target = std::remove_const_t<T>;
    };
    template <class T>
    struct IsVector : std::false_type {};
    template <class T, class A>
    struct IsVector<std::vector<T, A>> : std::true_type {};

    const Json* object_;
    const Context* context_;
    const Path* prefix_ = nullptr;
    std::vector<std::string_view> taken_;  // only when the context checks unknown fields
};

}  // namespace engine
