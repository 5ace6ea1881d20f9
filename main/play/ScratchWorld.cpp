/*
 * Prepares a world for a throwaway run. Log level, data folder and audio output are set through
 * static calls rather than on the world, so they reach beyond this object.
 */
#include "main/play/ScratchWorld.h"

#include "engine/audio/AudioDevice.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/Log.h"
#include "main/play/GameStart.h"

namespace flexrun {

ScratchWorld::ScratchWorld(std::string_view prefix, bool verbose) : scratch_(prefix) {
    engine::Log::SetMinimumLevel(verbose ? engine::LogLevel::Info : engine::LogLevel::Warning);
    engine::DataDir::SetOverride(scratch_.path());
    engine::AudioDevice::Configure(engine::AudioOutput::Silent);
    world_.RegisterScene("Start", GameStart::BuildStartScene);
}

}  // namespace flexrun
