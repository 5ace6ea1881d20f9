/*
 * Initialisation requests are queued with the number of the frame they were made in, and a hook in
 * the World's Input phase completes them in a later frame. Queue, flags and call record share one
 * SocialState, which every function reaches through State(). Both Initialize and the hook also
 * need a current World for its frame count.
 */
#include "engine/services/Social.h"

#include <algorithm>

#include "engine/loop/World.h"
#include "engine/platform/Log.h"
#include "engine/platform/ProcessState.h"

namespace engine::services {
namespace {
constexpr std::string_view kTag = "Social";

struct PendingInit {
    std::function<void()> onInitComplete;
    std::int64_t frame;
};

struct SocialState {
    bool initialized = false;
    bool completes = true;
    std::vector<std::string> calls;
    std::vector<PendingInit> pending;
    bool hooked = false;
};

SocialState& State() {
    return ProcessState::Current().Get<SocialState>();
}

// Completes initialisations asked for in earlier frames, at the start of a frame.
void Complete() {
    auto& state = State();
    // Requests stay queued while completion is switched off, so they are answered once it is
    // allowed again.
    if (!state.completes) return;
    const std::int64_t frame = World::Current().time().frameCount;
    std::vector<PendingInit> due;
    std::erase_if(state.pending, [&](PendingInit& p) {
        // A request made in frame 5 stays queued while the count is 5 and is taken at 6. Due
        // entries leave the queue before any callback runs, so a callback may call Initialize
        // again without disturbing this walk.
        if (p.frame >= frame) return false;
        due.push_back(std::move(p));
        return true;
    });
    if (due.empty()) return;
    // Set before the callbacks, so that one calling ActivateApp already finds the SDK initialised
    // and causes no warning.
    state.initialized = true;
    for (auto& p : due)
        if (p.onInitComplete)
            World::SafeCall(nullptr, "the social SDK's init callback", p.onInitComplete);
}
}  // namespace

bool Social::IsInitialized() {
    return State().initialized;
}

void Social::Initialize(std::function<void()> onInitComplete) {
    auto& state = State();
    World& world = World::Current();
    state.calls.emplace_back("Initialize");
    state.pending.push_back({std::move(onInitComplete), world.time().frameCount});
    // One hook serves all requests; without the flag each Initialize would add another run of
    // Complete per frame.
    if (!state.hooked) {
        state.hooked = true;
        world.AddHook(World::Phase::Input, Complete);
    }
}

void Social::ActivateApp() {
    auto& state = State();
    state.calls.emplace_back("ActivateApp");
    if (!state.initialized)
        Log::Warning(kTag, "app activation reported before the social SDK is initialised");
}

void Social::SetInitializationCompletes(bool completes) {
    State().completes = completes;
}

const std::vector<std::string>& Social::calls() {
    return State().calls;
}

int Social::Count(std::string_view call) {
    const auto& calls = State().calls;
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

}  // namespace engine::services
