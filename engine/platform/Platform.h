#pragma once

#include <string_view>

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
}  // namespace Platform

}  // namespace engine
