#include "main/play/AutoplayBot.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "app/DataManager.h"
#include "app/LocalData.h"
#include "engine/audio/AudioDevice.h"
#include "engine/loop/World.h"
#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/window/AppRunner.h"
#include "main/play/GameStart.h"
#include "main/play/InputLog.h"

namespace flexrun {
namespace {

// One headless run of the game from the title in a fresh World with an empty store.
struct PlayedRun {
    std::vector<AutoplayBot::DayResult> days;
    std::string stored;  // the stored local record, as kept in the preferences
    Project::LocalData record;
};

PlayedRun Play(GameStart start, InputLog* record = nullptr, InputLog* replay = nullptr,
               glm::ivec2 screen = {540, 960}) {
    PlayedRun run;
    engine::World world;
    engine::Prefs::UseInMemory();
    engine::AudioDevice::Configure(engine::AudioOutput::Silent);
    world.RegisterScene("Start", GameStart::BuildStartScene);
    start.onDay = [&run](const AutoplayBot::DayResult& r) { run.days.push_back(r); };
    start.Open();
    engine::RunOptions options;
    options.headless = true;
    options.size = screen;
    options.seconds = 300.0f * static_cast<float>(start.days);
    if (record)
        options.beforeStep = [record](engine::World& w, float& dt) {
            record->Record(w, dt);
            return true;
        };
    if (replay)
        options.beforeStep = [replay](engine::World& w, float& dt) { return replay->Play(w, dt); };
    engine::RunWorld(world, options);
    run.record = Project::DataManager<Project::LocalData>::Data();
    run.stored = engine::Prefs::Current().Get(std::string(Project::LocalData::typeName), "");
    return run;
}

struct DayCase {
    int day;
    glm::ivec2 screen;  // a small screen leaves the finger little room: it must lift and regrip
};

class AutoplayBotDays : public testing::TestWithParam<DayCase> {};

// Early days hold only gates; from day 16 on the later slots also hold obstacles, and from day
// 18 on the course has its full length.
TEST_P(AutoplayBotDays, ReachesAtLeastFourFifthsOfTheBestTheLayoutAllows) {
    const DayCase& c = GetParam();
    GameStart start;
    start.autoplay = true;
    start.days = 1;
    start.day = c.day;
    start.seed = 1000u + static_cast<std::uint32_t>(c.day);
    const PlayedRun run = Play(start, nullptr, nullptr, c.screen);
    ASSERT_EQ(run.days.size(), 1u) << "the day was not finished";
    const AutoplayBot::DayResult& day = run.days[0];
    EXPECT_EQ(day.day, c.day);
    EXPECT_GT(day.best, 0);
    EXPECT_GE(day.points * 5, day.best * 4) << day.line;
    EXPECT_EQ(run.record.stage, c.day + 1) << "the win saves the next day";
}

INSTANTIATE_TEST_SUITE_P(EarlyAndLate, AutoplayBotDays,
                         testing::Values(DayCase{1, {540, 960}}, DayCase{2, {135, 240}},
                                         DayCase{7, {540, 960}}, DayCase{16, {270, 480}},
                                         DayCase{17, {540, 960}}, DayCase{24, {135, 240}},
                                         DayCase{40, {1080, 1920}}),
                         [](const auto& info) { return "Day" + std::to_string(info.param.day); });

TEST(AutoplayBot, PlaysItsDaysThenEndsTheRunAndReportsEach) {
    GameStart start;
    start.autoplay = true;
    start.days = 2;
    start.seed = 7;
    const PlayedRun run = Play(start);
    ASSERT_EQ(run.days.size(), 2u);
    EXPECT_EQ(run.days[0].day, 1);
    EXPECT_EQ(run.days[1].day, 2);
    EXPECT_EQ(run.days[0].line.rfind("Day 1: points " + std::to_string(run.days[0].points) +
                                         " of best " + std::to_string(run.days[0].best) + " (",
                                     0),
              0u)
        << run.days[0].line;
    EXPECT_EQ(run.record.stage, 3);
}

// Asked to hit N obstacles, the bot runs into the next ones ahead until the runner has been
// hurt N times, and dodges every one after that. Day 20 with this seed holds two obstacles:
// asked for more than there are, the bot hits both; asked for one, it hits one and dodges the
// other.
TEST(AutoplayBot, RunsIntoAsManyObstaclesAsAskedAndDodgesTheRest) {
    const auto hits = [](int asked) {
        GameStart start;
        start.autoplay = true;
        start.days = 1;
        start.day = 20;
        start.seed = 2020;
        start.hitObstacles = asked;
        engine::LogCapture log;
        const PlayedRun run = Play(start);
        EXPECT_EQ(run.days.size(), 1u) << "the day was not finished, asked to hit " << asked;
        return std::count_if(log.Lines().begin(), log.Lines().end(),
                             [](const engine::LogLine& l) { return l.message == "HIT OBSTACLE"; });
    };
    EXPECT_EQ(hits(100), 2);
    for (int asked : {0, 1}) EXPECT_EQ(hits(asked), asked) << "asked to hit " << asked;
}

// A recorded run played back from its log (through the file format) gives the same days, the
// same muscles and hearts, and the same stored record.
TEST(AutoplayBot, ARecordedRunReplaysToTheSameResultAndStoredRecord) {
    GameStart start;
    start.autoplay = true;
    start.days = 1;
    start.day = 17;
    start.seed = 4242;
    InputLog log;
    const PlayedRun recorded = Play(start, &log);
    ASSERT_EQ(recorded.days.size(), 1u);
    log.build = "test";
    log.seed = start.seed;
    log.day = 17;
    InputLog replay = InputLog::FromJson(log.ToJson(), "the log", "test");
    ASSERT_EQ(replay.frameCount(), log.frameCount());

    GameStart watch;  // the bot only watches: the inputs come from the log
    watch.seed = replay.seed;
    watch.day = replay.day;
    const PlayedRun replayed = Play(watch, nullptr, &replay);
    ASSERT_EQ(replayed.days.size(), 1u);
    EXPECT_EQ(replayed.days[0].line, recorded.days[0].line);
    EXPECT_EQ(replayed.record, recorded.record);
    EXPECT_EQ(replayed.stored, recorded.stored);
    EXPECT_FALSE(replayed.stored.empty());

    // Another seed draws other gates and hearts: the log alone does not make the result.
    watch.seed = replay.seed + 1;
    InputLog again = InputLog::FromJson(log.ToJson(), "the log", "test");
    const PlayedRun other = Play(watch, nullptr, &again);
    EXPECT_TRUE(other.days.empty() || other.days[0].line != recorded.days[0].line);
}

}  // namespace
}  // namespace flexrun
