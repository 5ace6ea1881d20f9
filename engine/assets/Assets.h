#pragma once

#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/assets/AssetTraits.h"
#include "engine/scene/GameObject.h"

namespace engine {

class Component;
class Prefab;

// The asset store. Assets are named by the path the game gives, without extension
// ("Prefabs/Game/Gates/GateView"); the file is looked up under each root in turn (the build's
// asset folder first, then the source `assets/` folder, so generated files overlay authored
// ones) with each of AssetTraits<T>::Extensions(). Parsed assets are cached by (type, path) in
// the current World's state, so a fresh World starts with an empty cache and the default roots.
//
//   auto gate = Assets::Load<GateData>("Prefabs/Game/Gates/ArmPlus10");   // nullptr if none
//   auto all = Assets::LoadAll<GateData>("Prefabs/Game/Gates");           // in path order
//   auto view = Assets::Load<GateView>("Prefabs/Game/Gates/GateView");    // template's root
//                                                                         // component
// Kinds:
//   - any type with an AssetTraits<T> specialisation (templates: Prefab; data assets through
//     DataAssetTraits, see ComponentRegistry.h; ModelData; controllers; textures, clips, fonts
//     in their own folders);
//   - a Component type without one: the component of that type on the root of the template
//     (.prefab.json) at the path, on the template's prototype (see Prefab.h), or nullptr when
//     the root has none. LoadAll<T> then gives every template under the folder whose root has
//     a T.
// Errors: a path that escapes the roots (a ".." segment, an absolute path, a backslash) and a
// malformed file throw AssetError naming the path or file. A failed load is cached like an
// asset: later loads of the same (type, path) throw the same error without reading the file
// again, until the cache is cleared.
class Assets {
public:
    template <class T>
    static std::shared_ptr<T> Load(std::string_view path);

    // Load, for an asset the game plays on without (one sound, one tint): a malformed file is
    // logged as an error once per World and path, and gives nullptr like a missing one.
    template <class T>
    static std::shared_ptr<T> LoadOrSkip(std::string_view path);

    // Every asset of type T under `folder` (recursively), sorted by asset path. Files of T's
    // extensions whose Load gives nullptr (a data asset of another type) are skipped.
    template <class T>
    static std::vector<std::shared_ptr<T>> LoadAll(std::string_view folder);

    // The roots searched, first match wins. Default: Platform::AssetRoots() (on desktops
    // FLEXRUN_BUILD_ASSETS_DIR, then FLEXRUN_SOURCE_ASSETS_DIR). Setting them clears the cache
    // (tests point the store at their own fixture folders).
    static void SetRoots(std::vector<std::filesystem::path> roots);
    static const std::vector<std::filesystem::path>& Roots();
    static void ClearCache();

    // The file for `path` with the first extension that exists under the first root that has
    // it; empty when none. Throws AssetError for a path that escapes the roots.
    static std::filesystem::path FindFile(std::string_view path,
                                          const std::vector<std::string>& extensions);
    // Asset paths (without extension) of the files under `folder` ending in one of
    // `extensions`, across all roots, deduplicated and sorted.
    static std::vector<std::string> ListFolder(std::string_view folder,
                                               const std::vector<std::string>& extensions);
    // Throws AssetError unless `path` is a relative path of plain segments.
    static void CheckPath(std::string_view path);

    // The cache, for loaders whose asset must be found while it loads what it refers to (a
    // template referring to itself through another one).
    static std::shared_ptr<void> FindCached(std::type_index type, std::string_view path);
    static void Store(std::type_index type, std::string_view path, std::shared_ptr<void> asset);
    static void Forget(std::type_index type, std::string_view path);
    // The failure cache: a load that threw AssetError is remembered and rethrown.
    static void RememberFailure(std::type_index type, std::string_view path,
                                std::exception_ptr error);
    static void RethrowFailure(std::type_index type, std::string_view path);
    // Logs `error` unless it was logged before for (type, path).
    static void ReportSkipped(std::type_index type, std::string_view path, const AssetError& error);

private:
    template <class T>
    static std::shared_ptr<T> LoadComponent(std::string_view path);

    // The template at `path` (nullptr when none) and its prototype's root object.
    static std::shared_ptr<Prefab> LoadPrefab(std::string_view path);
    static GameObject* PrototypeRoot(Prefab& prefab);
};

namespace detail {
template <class T>
concept HasAssetTraits = requires {
    AssetTraits<T>::Extensions();
};
template <class T>
inline constexpr bool kAlwaysFalse = false;
}  // namespace detail

template <class T>
std::shared_ptr<T> Assets::Load(std::string_view path) {
    if constexpr (detail::HasAssetTraits<T>) {
        const std::type_index type(typeid(T));
        if (auto cached = FindCached(type, path)) return std::static_pointer_cast<T>(cached);
        RethrowFailure(type, path);
        const std::filesystem::path file = FindFile(path, AssetTraits<T>::Extensions());
        if (file.empty()) return nullptr;
        std::shared_ptr<T> asset;
        try {
            asset = AssetTraits<T>::Load(file, path);
        } catch (const AssetError&) {
            RememberFailure(type, path, std::current_exception());
            throw;
        }
        if (asset) Store(type, path, asset);
        return asset;
    } else if constexpr (std::is_base_of_v<Component, T>) {
        return LoadComponent<T>(path);
    } else {
        static_assert(detail::kAlwaysFalse<T>,
                      "no AssetTraits<T>: include the header that declares it beside T");
    }
}

template <class T>
std::shared_ptr<T> Assets::LoadOrSkip(std::string_view path) {
    try {
        return Load<T>(path);
    } catch (const AssetError& e) {
        ReportSkipped(std::type_index(typeid(T)), path, e);
        return nullptr;
    }
}

template <class T>
std::vector<std::shared_ptr<T>> Assets::LoadAll(std::string_view folder) {
    std::vector<std::string> extensions;
    if constexpr (detail::HasAssetTraits<T>)
        extensions = AssetTraits<T>::Extensions();
    else
        extensions = {".prefab.json"};
    std::vector<std::shared_ptr<T>> out;
    for (const std::string& path : ListFolder(folder, extensions))
        if (auto asset = Load<T>(path)) out.push_back(std::move(asset));
    return out;
}

template <class T>
std::shared_ptr<T> Assets::LoadComponent(std::string_view path) {
    std::shared_ptr<Prefab> prefab = LoadPrefab(path);
    if (!prefab) return nullptr;
    T* component = PrototypeRoot(*prefab)->GetComponent<T>();
    if (!component) return nullptr;
    // Shares ownership with the template, which owns the prototype.
    return std::shared_ptr<T>(prefab, component);
}

}  // namespace engine
