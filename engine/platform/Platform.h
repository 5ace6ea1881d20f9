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
// Tunes the C library's heap for a game that draws through a GL driver. Blocks of a megabyte
// or more (pictures, the driver's textures and render targets) are mapped on their own and
// handed back to the system when freed: otherwise the library raises that bound to the largest
// block freed so far, and the render targets made again as the scene's scale changes left holes
// in the heap that stayed resident (4 to 8 MB more at the peak of a day at 1080 x 1920). And
// the heap's top is given back only once 4 MB lie free there: with the first setting alone the
// driver's buffers of a frame had the heap shrink and grow again every frame (130 page faults
// a frame at 540 x 960; 6 now, against 17 to 38 with the library's own settings). Called at
// the start of main; does nothing where the C library has no such settings.
void TuneHeap();
// Where this build finds its assets, searched in order (first match wins). On desktops:
// FLEXRUN_ASSETS_DIR when set; else an installed copy (<prefix>/share/flexrun/assets beside
// <prefix>/bin); else, in a build tree, the build's generated assets, then the authored ones
// in the source tree. In the browser build: the two packed folders of the page's file system.
std::vector<std::filesystem::path> AssetRoots();
}  // namespace Platform

}  // namespace engine
