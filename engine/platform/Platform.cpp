/*
 * Answers which platform the game is on, where its assets lie and whether this is a test run, and
 * tunes the heap. The platform is fixed at compile time unless SetForTesting has left a forced
 * kind in ProcessState, which Current looks up first. Asset roots and the test flag are worked out
 * afresh at each call.
 */
#include "engine/platform/Platform.h"

#include <cstdlib>
#include <optional>
#include <string_view>

#include "engine/platform/ProcessState.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

namespace engine::Platform {
namespace {
struct PlatformState {
    std::optional<PlatformKind> forced;
};

// Android must be tested before Linux, because its compilers define __linux__ too. macOS ends up
// as Other.
constexpr PlatformKind kBuilt =
#if defined(__ANDROID__)
    PlatformKind::Android;
#elif defined(__APPLE__) && TARGET_OS_IOS
    PlatformKind::IOS;
#elif defined(__linux__)
    PlatformKind::Linux;
#else
    PlatformKind::Other;
#endif
}  // namespace

PlatformKind Current() {
    const auto& forced = ProcessState::Current().Get<PlatformState>().forced;
    return forced ? *forced : kBuilt;
}

void SetForTesting(PlatformKind kind) {
    ProcessState::Current().Get<PlatformState>().forced = kind;
}

std::vector<std::filesystem::path> AssetRoots() {
#if defined(__EMSCRIPTEN__)
    return {"/assets/generated", "/assets/authored"};
#else
    namespace fs = std::filesystem;
    // An empty variable counts as unset; a set one is returned without checking that the folder
    // exists.
    if (const char* over = std::getenv("FLEXRUN_ASSETS_DIR"); over && *over) return {over};
    // An installed game: <prefix>/bin/flexrun beside <prefix>/share/flexrun/assets, which
    // holds the authored and the generated assets together.
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // Two parents up drop the file name and bin: /usr/bin/flexrun gives
        // /usr/share/flexrun/assets.
        const fs::path installed = exe.parent_path().parent_path() / "share/flexrun/assets";
        if (fs::is_directory(installed / "Prefabs", ec)) return {installed};
    }
    // A build tree: the build's generated assets overlay the source tree's authored ones.
    return {FLEXRUN_BUILD_ASSETS_DIR, FLEXRUN_SOURCE_ASSETS_DIR};
#endif
}

std::string_view Name(PlatformKind kind) {
    switch (kind) {
        case PlatformKind::Linux:
            return "Linux";
        case PlatformKind::Android:
            return "Android";
        case PlatformKind::IOS:
            return "iOS";
        case PlatformKind::Other:
            return "other";
    }
    // Reached only by a value outside the enumerators.
    return "other";
}

void TuneHeap() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    mallopt(M_TRIM_THRESHOLD, 4 << 20);
#endif
}

bool TestRun() {
    const char* value = std::getenv("FLEXRUN_TEST");
    // Any other text counts, so "false" also means a test run.
    return value && std::string_view(value) != "" && std::string_view(value) != "0";
}

}  // namespace engine::Platform
