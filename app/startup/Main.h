#pragma once

#include "engine/scene/Component.h"

namespace Project {

// Brings the game up from the start scene: puts the saved records into real mode and installs
// the screen that shows a fatal fault when it is created, and when it starts loads (or repairs) the local record, opens the title screen,
// creates the coin creator, applies the saved volumes, silences logging in release builds and
// reports app activation to the social SDK, again at every return from the background.
class Main final : public engine::Component {
public:
    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;

    // Whether logging stays on at start-up: true unless the game was built for release. Tests
    // pretend to be the other kind of build with SetDebugBuildForTesting (per World).
    static bool IsDebugBuild();
    static void SetDebugBuildForTesting(bool debug);

private:
    void ManageAudio();
    // Reads nothing of this component, so the lasting subscription never refers to it.
    static void ChangeAudioVolume();
    static void ActivateSocial();
};

}  // namespace Project
