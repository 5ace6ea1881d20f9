/*
 * Keeps process-wide tables of component types, data asset types and enum names, which the
 * registrars fill and the readers search. LoadFile uses the data asset table to turn a JSON file
 * into an object: its "type" selects the entry, whose create and read functions then build and
 * fill the asset.
 */
#include "engine/assets/ComponentRegistry.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/assets/JsonFile.h"

namespace engine {

ComponentRegistry& ComponentRegistry::Instance() {
    // Built on first use, so registrars in other source files can run in any order during static
    // initialisation.
    static ComponentRegistry registry;
    return registry;
}

void ComponentRegistry::Add(ComponentType type) {
    // Only the name must be unique. If one C++ type is registered under two names, Find by type
    // gives the first.
    if (Find(type.name))
        throw std::logic_error("component type '" + type.name + "' is registered twice");
    // Each entry has its own allocation, so pointers returned by Find survive growth of the
    // vector.
    types_.push_back(std::make_unique<ComponentType>(std::move(type)));
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
    for (const auto& t : types_)
        if (t->name == name) return t.get();
    return nullptr;
}

const ComponentType* ComponentRegistry::Find(std::type_index type) const {
    for (const auto& t : types_)
        if (t->type == type) return t.get();
    return nullptr;
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> out;
    for (const auto& t : types_) out.push_back(t->name);
    return out;
}

DataAssetRegistry& DataAssetRegistry::Instance() {
    static DataAssetRegistry registry;
    return registry;
}

void DataAssetRegistry::Add(DataAssetType type) {
    if (Find(type.name))
        throw std::logic_error("data asset type '" + type.name + "' is registered twice");
    types_.push_back(std::make_unique<DataAssetType>(std::move(type)));
}

const DataAssetType* DataAssetRegistry::Find(std::string_view name) const {
    for (const auto& t : types_)
        if (t->name == name) return t.get();
    return nullptr;
}

const DataAssetType* DataAssetRegistry::Find(std::type_index type) const {
    for (const auto& t : types_)
        if (t->type == type) return t.get();
    return nullptr;
}

std::shared_ptr<void> DataAssetRegistry::LoadFile(std::type_index type,
                                                  const std::filesystem::path& file,
                                                  std::string_view /*assetPath*/) {
    const std::string fileName = file.string();
    Json document = ReadJsonFile(file);
    if (!document.is_object()) throw AssetError(fileName + ": expected a JSON object");
    auto typeField = document.find("type");
    if (typeField == document.end() || !typeField->is_string())
        throw AssetError(fileName + ": missing \"type\" naming the data asset's type");
    const std::string& typeName = typeField->get_ref<const std::string&>();
    const DataAssetType* found = Instance().Find(typeName);
    if (!found) throw AssetError(fileName + ": unknown data asset type '" + typeName + "'");
    // Tested before anything is created, so a file of another type costs only its parsing.
    // Assets::Load does not cache this nullptr.
    if (found->type != type) return nullptr;
    std::shared_ptr<void> asset = found->create();
    FieldReader::Context context;
    context.file = fileName;
    context.owner = found->name;
    context.checkUnknown = true;
    // The reader keeps pointers to document and context, so both must outlive it.
    FieldReader reader(document, context);
    if (found->read) found->read(asset.get(), reader);
    // Must follow read, which marks the fields as taken. For a type without a read function, every
    // key except "type" is an error.
    reader.CheckAllRead();
    return asset;
}

EnumRegistry& EnumRegistry::Instance() {
    static EnumRegistry registry;
    return registry;
}

void EnumRegistry::Add(std::type_index type,
                       std::vector<std::pair<std::string, std::int64_t>> names) {
    for (auto& entry : enums_)
        if (entry.first == type) {
            // Unlike the other registries, a repeated registration replaces the earlier names.
            entry.second = std::move(names);
            return;
        }
    enums_.emplace_back(type, std::move(names));
}

const std::vector<std::pair<std::string, std::int64_t>>* EnumRegistry::Find(
    std::type_index type) const {
    // The result points into the vector itself, so a later Add of another enum can invalidate it.
    for (const auto& entry : enums_)
        if (entry.first == type) return &entry.second;
    return nullptr;
}

}  // namespace engine
