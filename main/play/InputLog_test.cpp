/*
 * Records a three-frame log in memory, passes it through JSON and checks both directions: playback
 * hands a fresh World the same input, and altered JSON is refused. Both tests start from Sample(),
 * whose numbers reappear as literal text in the refusal cases. A change to Sample() or to how
 * numbers are written therefore has to be matched in those cases.
 */
#include "main/play/InputLog.h"

#include <gtest/gtest.h>

#include "engine/loop/World.h"
#include "engine/render/Screen.h"
#include "engine/input/KeyInput.h"

namespace flexrun {
namespace {

// Frame 0 carries one pointer press, frame 1 brings a held key and a new screen width, and frame 2
// changes nothing. The last two frames share the length 0.021, so the log also holds a run of
// equal frames.
InputLog Sample() {
    InputLog log;
    log.build = "1.0";
    log.seed = 99;
    log.day = 5;
    log.results = {"Day 5: points 6 of best 6"};
    log.storedDay = 6;
    engine::World world;
    auto& pointer = world.state().Get<engine::PointerInput>();
    pointer.Push({engine::PointerEventType::Down, 1, {270.5f, 384.25f}});
    log.Record(world, 1.0f / 60.0f);
    // Takes the press out of the queue so that the second frame is recorded without it.
    pointer.TakeAll();
    world.state().Get<engine::KeyInput>().Set(engine::KeyInput::A, true);
    world.state().Get<engine::Screen>().width = 600;
    log.Record(world, 0.021f);
    log.Record(world, 0.021f);
    return log;
}

TEST(InputLog, PlaysBackWhatItRecordedFrameByFrame) {
    const InputLog copy = InputLog::FromJson(Sample().ToJson(), "sample", "1.0");
    InputLog log = copy;
    EXPECT_EQ(log.seed, 99u);
    EXPECT_EQ(log.day, 5);
    EXPECT_EQ(log.results, Sample().results);
    EXPECT_EQ(log.storedDay, 6);
    engine::World world;
    float dt = 0;
    ASSERT_TRUE(log.Play(world, dt));
    EXPECT_FLOAT_EQ(dt, 1.0f / 60.0f);
    const auto events = world.state().Get<engine::PointerInput>().TakeAll();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, engine::PointerEventType::Down);
    EXPECT_EQ(events[0].pointerId, 1);
    EXPECT_EQ(events[0].position, glm::vec2(270.5f, 384.25f));
    // A was pressed only after the first Record, so frame 0 must play back with no key held.
    EXPECT_EQ(world.state().Get<engine::KeyInput>().held, 0);
    ASSERT_TRUE(log.Play(world, dt));
    EXPECT_EQ(dt, 0.021f);
    // A steers left, hence -1.
    EXPECT_EQ(world.state().Get<engine::KeyInput>().direction(), -1);
    EXPECT_EQ(world.state().Get<engine::Screen>().width, 600);
    ASSERT_TRUE(log.Play(world, dt));
    EXPECT_FALSE(log.Play(world, dt)) << "three frames were recorded";
}

// Each unusable file is refused with a message that says what is wrong with it.
TEST(InputLog, RefusesOtherFormatsOtherBuildsAndDamage) {
    const std::string good = Sample().ToJson();
    // Replaces the first match of `from` in a fresh copy of the good text, so each case carries
    // one kind of damage. A pattern that is absent fails the expectation, and replace() then
    // throws std::out_of_range, so no case can run on unaltered text by mistake.
    const auto with = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        const auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    // The patterns must match the written JSON digit for digit: 0.01666666753590107 is the float
    // nearest 1/60 printed as a double, while 270.5 and 384.25 are exact in binary. The text cut
    // in half never closes its object, so it gets the same message as text that is no JSON at all.
    const struct {
        std::string text;
        const char* message;
    } cases[] = {
        {"not json", "is not a replay (not a JSON object)"},
        {R"({"stage": 3})", "is not a replay (no \"flexrunReplay\""},
        {with("\"flexrunReplay\": 1", "\"flexrunReplay\": 2"),
         "format 2; this build reads format 1"},
        {with("\"build\": \"1.0\"", "\"build\": \"0.9\""),
         "recorded by FlexRun 0.9; this is FlexRun 1.0"},
        {with("\"seed\": 99,", ""), "damaged: it has no \"seed\""},
        {with("\"day\": 5", "\"day\": 0"), "\"day\" is 0, outside 1"},
        {with("[1,0.01666666753590107]", "[1,-1]"), "frame length is outside 0 to 1"},
        {with("[0,0,1,270.5,384.25]", "[7,0,1,270.5,384.25]"), "frame number in \"pointer\" is 7"},
        {with("[0,0,1,270.5,384.25]", "[0,5,1,270.5,384.25]"), "pointer event's type is 5"},
        {with("[0,0,1,270.5,384.25]", "[0,0,1]"), "\"pointer\" entry 0 is not 5 numbers"},
        {good.substr(0, good.size() / 2), "is not a replay (not a JSON object)"},
    };
    for (const auto& c : cases) {
        try {
            InputLog::FromJson(c.text, "run.json", "1.0");
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const ReplayError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            // rfind with position 0 can match only at the very start, so this checks that the
            // message begins with the file's name.
            EXPECT_EQ(std::string(e.what()).rfind("run.json", 0), 0u) << e.what();
        }
    }
}

}  // namespace
}  // namespace flexrun
