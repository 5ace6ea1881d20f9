/*
 * Plays one bot-driven day in a scratch world and returns the run's report, or throws if the day
 * never finished.
 */
#include "main/play/ShaderWarmUp.h"

#include <stdexcept>

#include "main/play/AutoplayBot.h"
#include "main/play/GameStart.h"
#include "main/play/ScratchWorld.h"

namespace flexrun {

engine::RunReport ShaderWarmUp::Run(glm::ivec2 size, bool headless, bool verbose) {
    // Comes before Open(), so the data folder is already redirected and the start scene
    // registered.
    ScratchWorld scratch("flexrun-warm-up", verbose);
    bool dayEnded = false;
    GameStart start;
    start.seed = 1;
    start.day = 1;
    start.autoplay = true;
    start.days = 1;
    // Captures a local by reference, which must stay alive until RunWorld returns.
    start.onDay = [&dayEnded](const AutoplayBot::DayResult&) { dayEnded = true; };
    start.Open();

    engine::RunOptions options;
    options.headless = headless;
    options.size = size;
    options.warmUp = true;
    options.frameDt = kStep;
    // At 12 frames per game second, 150 s is at most about 1800 frames.
    options.seconds = kLimitSeconds;
    const engine::RunReport report = engine::RunWorld(scratch.world(), options);
    if (!dayEnded)
        throw std::runtime_error("the warm-up's day did not end within " +
                                 std::to_string(static_cast<int>(kLimitSeconds)) +
                                 " s of game time");
    return report;
}

}  // namespace flexrun
