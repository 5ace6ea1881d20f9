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
}  // namespace Platform

}  // namespace engine
