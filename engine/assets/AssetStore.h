#pragma once

#include <exception>
#include <filesystem>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class GameObject;
class Prefab;

// The asset store's state in the current World: roots, the cache and the origins of objects
// built from templates. Internal to engine/assets.
struct AssetStore {
    AssetStore();

    std::vector<std::filesystem::path> roots;
    std::unordered_map<std::type_index, std::map<std::string, std::shared_ptr<void>, std::less<>>>
        cache;
    // Loads that failed, by type and path: rethrown instead of read again.
    std::unordered_map<std::type_index, std::map<std::string, std::exception_ptr, std::less<>>>
        failures;
    std::set<std::pair<std::type_index, std::string>> reportedSkips;  // logged by LoadOrSkip

    struct Origin {
        std::weak_ptr<const void> token;  // the object's life token: a dead entry is stale
        std::shared_ptr<Prefab> prefab;
        int node = -1;
    };
    std::unordered_map<const GameObject*, Origin> origins;
    std::vector<std::shared_ptr<Prefab>> failed;  // templates whose prototype failed
    std::size_t pruneAt = 1024;                   // drop stale origins when the map grows past this

    static AssetStore& Current();
    void RecordOrigin(const GameObject& object, const std::shared_ptr<Prefab>& prefab, int node);
};

}  // namespace engine
