#include "app/startup/Main.h"

#include <optional>

#include "app/DataManager.h"
#include "app/DebugData.h"
#include "app/LocalData.h"
#include "app/PlayerData.h"
#include "app/PreferenceData.h"
#include "core/sound/SoundManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/platform/FatalFault.h"
#include "engine/platform/Log.h"
#include "engine/platform/ProcessState.h"
#include "engine/services/Social.h"
#include "game/stage/effects/CoinCreator.h"
#include "screens/title/MessageScreen.h"
#include "screens/title/TitleScreenFactory.h"

namespace Project {

namespace {

const engine::ComponentRegistrar<Main> mainReg("Main");

struct BuildKindSlot {
    std::optional<bool> debugOverride;
};

BuildKindSlot& BuildKind() {
    return engine::ProcessState::Current().Get<BuildKindSlot>();
}

#ifdef FLEXRUN_RELEASE
constexpr bool kDebugBuild = false;
#else
constexpr bool kDebugBuild = true;
#endif

}  // namespace

bool Main::IsDebugBuild() {
    return BuildKind().debugOverride.value_or(kDebugBuild);
}

void Main::SetDebugBuildForTesting(bool debug) {
    BuildKind().debugOverride = debug;
}

void Main::Awake() {
    // A fault the game cannot play through (storage that cannot be opened, a damaged file the
    // flow needs) covers the window with its message; the run then ends with it.
    engine::FatalFault::SetHandler([](const std::string& message) {
        Screens::TitleScreen::View::MessageScreen::ShowFullScreen(
            "FlexRun cannot go on", message + "\n\nClose the window to quit.");
    });
    DataManager<LocalData>::StartRealMode();
    DataManager<PlayerData>::StartRealMode();
    DataManager<DebugData>::StartRealMode();
    // PreferenceData stays out of real mode and serves its defaults.
}

void Main::Start() {
    // Read first, so that a damaged record is repaired (and logged) before the title needs it
    // and before logging may be switched off.
    DataManager<LocalData>::Data();
    Screens::TitleScreen::TitleScreenFactory::Instantiate();
    CoinCreator::Create(nullptr);
    ManageAudio();
    if (!IsDebugBuild()) engine::Log::SetEnabled(false);
    ActivateSocial();
}

void Main::OnApplicationPause(bool paused) {
    if (!paused) ActivateSocial();
}

void Main::ManageAudio() {
    Tavel::Core::Sound::SoundManager::StopAll();
    ChangeAudioVolume();
    DataManager<LocalData>::DataUpdated().Subscribe([] { ChangeAudioVolume(); });
}

void Main::ChangeAudioVolume() {
    const PreferenceData& prefs = DataManager<PreferenceData>::Data();
    Tavel::Core::Sound::SoundManager::SetGlobalMusicVolume(prefs.musicVolume);
    Tavel::Core::Sound::SoundManager::SetGlobalSoundsVolume(prefs.soundVolume);
}

void Main::ActivateSocial() {
    using engine::services::Social;
    if (Social::IsInitialized())
        Social::ActivateApp();
    else
        Social::Initialize([] { Social::ActivateApp(); });
}

}  // namespace Project
