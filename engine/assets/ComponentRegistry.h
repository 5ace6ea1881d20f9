#pragma once
// How a type becomes loadable from authored files.
//
// Components in templates (.prefab.json): register the type and the reader of its authored
// fields once, beside the class, in its .cpp (executables link every module whole, so the
// static registrar is kept):
//
//   static engine::ComponentRegistrar<GateView> reg("GateView", [](GateView& c,
//                                                                  engine::FieldReader& r) {
//       r.Read("value", c.value).Read("label", c.label).Read("positiveObj", c.positiveObj);
//   });
//
//   The name is what templates write as "type". A derived component reads its base's fields by
//   calling the base's reader (a plain function both lambdas call). Every component also takes
//   "enabled": false from the template; that key needs no Read. Field forms: FieldReader.h.
//
// Data assets (.asset.json, {"type": "GateData", ...fields}): one line in the header, at
// namespace scope outside any namespace of yours, so that Assets::Load<GateData> knows the kind,
//
//   template <> struct engine::AssetTraits<GateData> : engine::DataAssetTraits<GateData> {};
//
// and the registrar in the .cpp:
//
//   static engine::DataAssetRegistrar<GateData> reg("GateData", [](GateData& d,
//                                                                   engine::FieldReader& r) {
//       r.Read("gateName", d.gateName).Read("muscleGroup", d.muscleGroup).Read("value", d.value);
//   });
//
// Enums read by name as well as by number:
//
//   static engine::EnumRegistrar<MuscleGroup> names({{"None", MuscleGroup::None},
//                                                    {"Arm", MuscleGroup::Arm}, ...});
//
// Nested plain records (a list of MuscleData in a component): define
//   void ReadFields(RunnerStats::MuscleData& d, engine::FieldReader& r) { r.Read(...); }
// in the record's namespace (found by argument-dependent lookup), then Read the list as usual.
//
// The registries are filled during static initialisation, before any World exists, and are
// only read afterwards: they describe types, not game state, so they are plain process-wide
// tables rather than World slots.

#include <concepts>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/assets/AssetTraits.h"
#include "engine/assets/FieldReader.h"

namespace engine {

class Component;
class GameObject;

// One registered component type.
struct ComponentType {
    std::string name;
    std::type_index type;
    // Adds a default-constructed component to `object` (inactive, so no callback runs).
    Component* (*add)(GameObject& object);
    std::function<void(Component&, FieldReader&)> read;  // empty: the type has no fields
};

class ComponentRegistry {
public:
    static ComponentRegistry& Instance();

    template <class T>
    requires std::derived_from<T, Component> && std::default_initializable<T>
    void Register(std::string name, std::function<void(T&, FieldReader&)> read = {}) {
        std::function<void(Component&, FieldReader&)> erased;
        if (read)
            erased = [read = std::move(read)](Component& c, FieldReader& r) {
                read(static_cast<T&>(c), r);
            };
        Add(ComponentType{std::move(name), std::type_index(typeid(T)),
                          [](GameObject& o) -> Component* { return o.AddComponent<T>(); },
                          std::move(erased)});
    }

    // nullptr when no type has that name.
    const ComponentType* Find(std::string_view name) const;
    const ComponentType* Find(std::type_index type) const;
    std::vector<std::string> Names() const;

private:
    void Add(ComponentType type);
    std::vector<std::unique_ptr<ComponentType>> types_;
};

template <class T>
struct ComponentRegistrar {
    explicit ComponentRegistrar(std::string name, std::function<void(T&, FieldReader&)> read = {}) {
        ComponentRegistry::Instance().Register<T>(std::move(name), std::move(read));
    }
};

// One registered data-asset type.
struct DataAssetType {
    std::string name;
    std::type_index type;
    std::function<std::shared_ptr<void>()> create;
    std::function<void(void*, FieldReader&)> read;
};

class DataAssetRegistry {
public:
    static DataAssetRegistry& Instance();

    template <class T>
    requires std::default_initializable<T>
    void Register(std::string name, std::function<void(T&, FieldReader&)> read = {}) {
        std::function<void(void*, FieldReader&)> erased;
        if (read)
            erased = [read = std::move(read)](void* d, FieldReader& r) {
                read(*static_cast<T*>(d), r);
            };
        Add(DataAssetType{std::move(name), std::type_index(typeid(T)),
                          [] { return std::shared_ptr<void>(std::make_shared<T>()); },
                          std::move(erased)});
    }

    const DataAssetType* Find(std::string_view name) const;
    const DataAssetType* Find(std::type_index type) const;

    // Reads a data asset file. Returns nullptr when the file's "type" is a registered type
    // other than `type` (so LoadAll skips it); throws AssetError for a malformed file, an
    // unknown type name or a bad field.
    static std::shared_ptr<void> LoadFile(std::type_index type, const std::filesystem::path& file,
                                          std::string_view assetPath);

private:
    void Add(DataAssetType type);
    std::vector<std::unique_ptr<DataAssetType>> types_;
};

template <class T>
struct DataAssetRegistrar {
    explicit DataAssetRegistrar(std::string name, std::function<void(T&, FieldReader&)> read = {}) {
        DataAssetRegistry::Instance().Register<T>(std::move(name), std::move(read));
    }
};

// Base for the AssetTraits of a data-asset type (see the top of this file).
template <class T>
struct DataAssetTraits {
    static std::vector<std::string> Extensions() { return {".asset.json"}; }
    static std::shared_ptr<T> Load(const std::filesystem::path& file, std::string_view assetPath) {
        return std::static_pointer_cast<T>(
            DataAssetRegistry::LoadFile(std::type_index(typeid(T)), file, assetPath));
    }
};

// Names of an enum's members, for fields written by name.
class EnumRegistry {
public:
    static EnumRegistry& Instance();
    void Add(std::type_index type, std::vector<std::pair<std::string, std::int64_t>> names);
    // nullptr when the enum has no registered names.
    const std::vector<std::pair<std::string, std::int64_t>>* Find(std::type_index type) const;

private:
    std::vector<std::pair<std::type_index, std::vector<std::pair<std::string, std::int64_t>>>>
        enums_;
};

template <class E>
requires std::is_enum_v<E>
struct EnumRegistrar {
    EnumRegistrar(std::initializer_list<std::pair<const char*, E>> names) {
        std::vector<std::pair<std::string, std::int64_t>> list;
        for (const auto& [name, value] : names)
            list.emplace_back(name, static_cast<std::int64_t>(value));
        EnumRegistry::Instance().Add(std::type_index(typeid(E)), std::move(list));
    }
};

}  // namespace engine
