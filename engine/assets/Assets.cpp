/*
 * Finds asset files under an ordered list of root folders and keeps the results in the store of
 * the current ProcessState. Assets::Load checks the cache through FindCached, then lets
 * RethrowFailure repeat an earlier error, and only then calls FindFile. What the loader returns or
 * throws is recorded by Store or RememberFailure. Cache, failures and reported skips depend on the
 * roots and are therefore cleared together.
 */
#include "engine/assets/Assets.h"

#include <algorithm>
#include <set>
#include <system_error>

#include "engine/assets/AssetStore.h"
#include "engine/assets/Prefab.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/ProcessState.h"
#include "engine/scene/Object.h"

namespace engine {

AssetStore::AssetStore() : roots{Platform::AssetRoots()} {}

AssetStore& AssetStore::Current() {
    return ProcessState::Current().Get<AssetStore>();
}

void AssetStore::RecordOrigin(const GameObject& object, const std::shared_ptr<Prefab>& prefab,
                              int node) {
    // Keys are raw addresses, so entries outlive their objects until this sweep. Doubling the
    // survivors spaces the sweeps out: 900 live entries set the next one at 1800, while 300 leave
    // it at 1024.
    if (origins.size() >= pruneAt) {
        std::erase_if(origins, [](const auto& entry) { return entry.second.token.expired(); });
        pruneAt = std::max<std::size_t>(1024, origins.size() * 2);
    }
    // Assignment rather than insertion, because a new object may reuse the address of a dead one
    // whose entry is still here.
    origins[&object] = Origin{object.LifeToken(), prefab, node};
}

// Results found under the old roots may differ under the new ones, so all three tables go. Origins
// are kept, since they describe objects that already exist.
void Assets::SetRoots(std::vector<std::filesystem::path> roots) {
    AssetStore& store = AssetStore::Current();
    store.roots = std::move(roots);
    store.cache.clear();
    store.failures.clear();
    store.reportedSkips.clear();
}

const std::vector<std::filesystem::path>& Assets::Roots() {
    return AssetStore::Current().roots;
}

// Assets still held elsewhere stay alive through their shared_ptr; only the next Load reads the
// file again.
void Assets::ClearCache() {
    AssetStore::Current().cache.clear();
    AssetStore::Current().failures.clear();
    AssetStore::Current().reportedSkips.clear();
}

void Assets::CheckPath(std::string_view path) {
    auto fail = [&](const char* why) {
        throw AssetError("asset path '" + std::string(path) + "' " + why);
    };
    // fail always throws, so front() below never sees an empty path.
    if (path.empty()) fail("is empty");
    if (path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find(':') != std::string_view::npos || path.find('\0') != std::string_view::npos)
        fail("must be relative to the asset folder, with '/' between names");
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view segment = path.substr(start, end - start);
        if (segment == "..") fail("leaves the asset folder ('..')");
        // An empty segment is tolerated only at the very end: "UI/" passes, "UI//logo" does not.
        if (segment == "." || (segment.empty() && end != path.size()))
            fail("has an empty or '.' segment");
        start = end + 1;
    }
}

namespace {
// A folder of slashes alone becomes empty, which ListFolder takes as the whole root.
std::string Trimmed(std::string_view folder) {
    std::string f(folder);
    while (!f.empty() && f.back() == '/') f.pop_back();
    return f;
}

// The path of `file`, found by walking a folder under `root`, relative to `root`, with '/'
// between names. The walk's paths are the root's with names appended, so this is a matter of
// text: no look-ups of the file system for each file.
std::string BelowRoot(const std::filesystem::path& file, const std::filesystem::path& root) {
    const std::string& full = file.native();
    const std::string& prefix = root.native();
    // The separator test keeps root "/data/assets" from matching "/data/assets2/logo.png".
    if (full.size() > prefix.size() && full.compare(0, prefix.size(), prefix) == 0 &&
        (prefix.empty() || prefix.back() == '/' || full[prefix.size()] == '/')) {
        std::size_t start = prefix.size();
        while (start < full.size() && full[start] == '/') ++start;
        return full.substr(start);  // paths here use '/' only (see CheckPath)
    }
    return file.lexically_relative(root).generic_string();
}
}  // namespace

std::filesystem::path Assets::FindFile(std::string_view path,
                                       const std::vector<std::string>& extensions) {
    CheckPath(path);
    std::error_code ec;
    // Roots form the outer loop, so an earlier root wins with any of its extensions over a later
    // root with the first one. File system errors land in ec and count as not found.
    for (const std::filesystem::path& root : Roots()) {
        for (const std::string& ext : extensions) {
            std::filesystem::path file = root / (std::string(path) + ext);
            if (std::filesystem::is_regular_file(file, ec)) return file;
        }
    }
    return {};
}

std::vector<std::string> Assets::ListFolder(std::string_view folder,
                                            const std::vector<std::string>& extensions) {
    const std::string base = Trimmed(folder);
    // CheckPath rejects an empty path, but here empty means the root itself.
    if (!base.empty()) CheckPath(base);
    std::set<std::string> found;
    std::error_code ec;
    for (const std::filesystem::path& root : Roots()) {
        const std::filesystem::path dir = base.empty() ? root : root / base;
        if (!std::filesystem::is_directory(dir, ec)) continue;
        // An error while advancing ends the walk of this root, keeping what was found so far. A
        // successful increment clears ec, so a failed check of one entry does not stop the walk.
        for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (!it->is_regular_file(ec)) continue;
            const std::string name = it->path().filename().string();
            for (const std::string& ext : extensions) {
                // A file named just ".png" is passed over, as no asset name would remain.
                if (name.size() <= ext.size() ||
                    name.compare(name.size() - ext.size(), ext.size(), ext) != 0)
                    continue;
                std::string relative = BelowRoot(it->path(), root);
                if (relative.size() <= ext.size()) break;
                // "UI/logo.png" has 11 characters and loses 4, leaving "UI/logo".
                relative.resize(relative.size() - ext.size());
                found.insert(std::move(relative));
                break;
            }
        }
        ec.clear();
    }
    return {found.begin(), found.end()};
}

std::shared_ptr<void> Assets::FindCached(std::type_index type, std::string_view path) {
    AssetStore& store = AssetStore::Current();
    // find instead of operator[], so that a mere query adds no empty map for the type.
    auto perType = store.cache.find(type);
    if (perType == store.cache.end()) return nullptr;
    auto it = perType->second.find(path);
    return it == perType->second.end() ? nullptr : it->second;
}

void Assets::Store(std::type_index type, std::string_view path, std::shared_ptr<void> asset) {
    // The pointer must come from a shared_ptr to exactly this type, because Load casts it back
    // unchecked. Replacing lets Load store again an asset that its loader had already stored.
    AssetStore::Current().cache[type].insert_or_assign(std::string(path), std::move(asset));
}

void Assets::Forget(std::type_index type, std::string_view path) {
    AssetStore& store = AssetStore::Current();
    auto perType = store.cache.find(type);
    if (perType == store.cache.end()) return;
    if (auto it = perType->second.find(path); it != perType->second.end())
        perType->second.erase(it);
}

void Assets::RememberFailure(std::type_index type, std::string_view path,
                             std::exception_ptr error) {
    AssetStore::Current().failures[type].insert_or_assign(std::string(path), std::move(error));
}

// Returns normally when no failure is recorded, and Load then goes on to the file. Missing files
// are not recorded, so they are looked up again each time.
void Assets::RethrowFailure(std::type_index type, std::string_view path) {
    AssetStore& store = AssetStore::Current();
    auto perType = store.failures.find(type);
    if (perType == store.failures.end()) return;
    if (auto it = perType->second.find(path); it != perType->second.end())
        std::rethrow_exception(it->second);
}

void Assets::ReportSkipped(std::type_index type, std::string_view path, const AssetError& error) {
    // emplace reports true only for a new pair, which limits the log to one line.
    if (AssetStore::Current().reportedSkips.emplace(type, std::string(path)).second)
        Log::Error("Assets", std::string(error.what()) + " (skipped; the game plays on without it)");
}

std::shared_ptr<Prefab> Assets::LoadPrefab(std::string_view path) {
    // Load<Prefab> is instantiated here, where Prefab.h is included, so the header manages with a
    // forward declaration.
    return Load<Prefab>(path);
}

// The pointer does not keep the template alive; LoadComponent ties it to the template's
// shared_ptr.
GameObject* Assets::PrototypeRoot(Prefab& prefab) {
    return &prefab.prototype();
}

}  // namespace engine
