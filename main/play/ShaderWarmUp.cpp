#include "main/play/ShaderWarmUp.h"

#include <stdexcept>

#include "engine/audio/AudioDevice.h"
#include "engine/loop/World.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/Log.h"
#include "engine/platform/TempDir.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderScale.h"
#include "main/play/AutoplayBot.h"
#include "main/play/GameStart.h"

namespace flexrun {
namespace {

// One pass: a fresh World, GL context and target, the day played from the title.
engine::RunReport PlayDay(int pass, glm::ivec2 size, bool headless, bool verbose) {
    engine::World world;
    engine::Log::SetMinimumLevel(verbose ? engine::LogLevel::Info : engine::LogLevel::Warning);
    engine::TempDir scratch("flexrun-warm-up");
    engine::DataDir::SetOverride(scratch.path());
    engine::AudioDevice::Configure(engine::AudioOutput::Silent);
    world.RegisterScene("Start", GameStart::BuildStartScene);
    bool dayEnded = false;
    GameStart start;
    // Each pass its own seed, and the second runs into an obstacle: a wider share of what a
    // day can show (the knock-down, another result on the win screen).
    start.seed = static_cast<std::uint32_t>(pass + 1);
    start.day = 1;
    start.autoplay = true;
    start.days = 1;
    start.hitObstacles = pass;
    start.onDay = [&dayEnded](const AutoplayBot::DayResult&) { dayEnded = true; };
    start.Open();

    engine::RunOptions options;
    options.headless = headless;
    options.size = size;
    options.warmUp = true;
    options.frameDt = ShaderWarmUp::kStep;
    options.seconds = ShaderWarmUp::kLimitSeconds;
    options.renderScale = engine::RenderScale(1.0f);
    int frame = 0;
    options.beforeStep = [&frame](engine::World&, float&) {
        if (++frame == ShaderWarmUp::kTitleFrames + 1)
            engine::Graphics::Current().backend->SetRenderScale(
                engine::RenderScale(ShaderWarmUp::kLowerScale));
        return true;
    };
    const engine::RunReport report = engine::RunWorld(world, options);
    if (!dayEnded)
        throw std::runtime_error("the warm-up's day did not end within " +
                                 std::to_string(static_cast<int>(ShaderWarmUp::kLimitSeconds)) +
                                 " s of game time");
    return report;
}

}  // namespace

engine::RunReport ShaderWarmUp::Run(glm::ivec2 size, bool headless, bool verbose) {
    engine::RunReport report = PlayDay(0, size, headless, verbose);
    for (int pass = 1; pass < kPasses; ++pass)
        report.frames += PlayDay(pass, size, headless, verbose).frames;
    return report;
}

}  // namespace flexrun
