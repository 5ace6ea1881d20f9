#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::services {

// The social SDK stand-in: initialisation completes on a later frame, after which the SDK
// reports itself initialised; app activation is recorded. State belongs to the current World,
// which must exist.
class Social {
public:
    static bool IsInitialized();
    // The callback (may be empty) runs on a later frame, once, when initialisation completes.
    // Initialising again while it is pending or done starts nothing new but still calls back.
    static void Initialize(std::function<void()> onInitComplete = {});
    static void ActivateApp();

    // false: initialisation never completes (an SDK that hangs without network); true again
    // lets pending ones complete on the next frame.
    static void SetInitializationCompletes(bool completes);
    // Every call so far, in order: "Initialize", "ActivateApp".
    static const std::vector<std::string>& calls();
    static int Count(std::string_view call);
};

}  // namespace engine::services
