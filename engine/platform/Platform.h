#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace engine {

enum class PlatformKind { Linux, Android, IOS, Other };

// The platform the game runs on, as the game asks it ("on iOS, first ask for tracking
// authorization"). Tests pretend to be on another one with SetForTesting; the choice belongs to
// the current World.
namespace Platform {
PlatformKind Current();
void SetForTesting(PlatformKind kind);
std::string_view Name(PlatformKind kind);
// Whether this process is a test run: FLEXRUN_TEST is set to something other than "" or "0"
// (CTest sets it). Test runs keep unset saves in memory and render sound into a loopback device.
// Read here only, so that every part agrees on it.
bool TestRun();
// Where this build finds its assets, searched in order (first match wins). On desktops:
// FLEXRUN_ASSETS_DIR when set; else an installed copy (<prefix>/share/flexrun/assets beside
// <prefix>/bin); else, in a build tree, the build's generated assets, then the authored ones
// in the source tree. In the browser build: the two packed folders of the page's file system.
std::vector<std::filesystem::path> AssetRoots();
}  // namespace Platform

}  // namespace engine
