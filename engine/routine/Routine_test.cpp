/*
 * Runs routines in a real World with steps of 0.02 s and checks what they logged or counted. The
 * small coroutines here each show one behaviour: waits, nesting, stopping or failing. They write
 * through references, so the target must live as long as the routine may still be stepped.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/loop/World.h"
#include "engine/platform/Log.h"
#include "engine/routine/Routine.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {

struct Host : Component {};

struct RoutineFixture : ::testing::Test {
    // Declared first, so it exists before the host is created.
    World world;
    Host* host = GameObject::Create("host")->AddComponent<Host>();
    std::vector<std::string> log;
};

Routine Steps(std::vector<std::string>& log) {
    log.push_back("start");
    co_await WaitForNextFrame{};
    log.push_back("frame " + std::to_string(Time::frameCount()));
    co_await WaitForEndOfFrame{};
    log.push_back("end of frame " + std::to_string(Time::frameCount()));
}

TEST_F(RoutineFixture, RunsToFirstWaitThenFrameByFrame) {
    host->StartCoroutine(Steps(log));
    EXPECT_EQ(log, (std::vector<std::string>{"start"}));
    world.Step(0.02f);
    // One step gives both entries: the first wait ends in the frame pass, and the end-of-frame
    // wait made there ends later in the same frame.
    EXPECT_EQ(log, (std::vector<std::string>{"start", "frame 1", "end of frame 1"}));
    EXPECT_EQ(world.routines().activeCount(), 0u);
}

Routine Wait(float seconds, bool realtime, int& done) {
    if (realtime)
        co_await WaitForSecondsRealtime{seconds};
    else
        co_await WaitForSeconds{seconds};
    ++done;
}

TEST_F(RoutineFixture, GameSecondsStopUnderZeroTimeScaleRealSecondsDoNot) {
    int game = 0, real = 0;
    host->StartCoroutine(Wait(0.5f, false, game));
    host->StartCoroutine(Wait(0.5f, true, real));
    Time::SetTimeScale(0.0f);
    world.Run(30, 0.02f);  // 0.6 s of real time
    // Game time stood still, so the 0.5 s deadline is as far off as at the start.
    EXPECT_EQ(game, 0);
    EXPECT_EQ(real, 1);
    Time::SetTimeScale(1.0f);
    // 24 steps make 0.48 s, just short of the deadline. Two more make 0.52 s, which avoids
    // depending on how 25 steps round against 0.5.
    world.Run(24, 0.02f);
    EXPECT_EQ(game, 0);
    world.Run(2, 0.02f);
    EXPECT_EQ(game, 1);
}

Routine Inner(std::vector<std::string>& log) {
    log.push_back("inner");
    co_await WaitForNextFrame{};
    log.push_back("inner done");
    throw std::runtime_error("inner failed");
}
Routine Outer(std::vector<std::string>& log) {
    try {
        // The temporary Routine lives in this frame until the co_await ends, and the inner
        // exception is rethrown here.
        co_await Inner(log);
    } catch (const std::exception& e) {
        log.push_back(std::string("caught ") + e.what());
    }
    // The log only reaches three entries, so this wait keeps the routine active for the count
    // below.
    co_await WaitUntil{[&log] { return log.size() > 100; }};
}

TEST_F(RoutineFixture, NestedRoutineResumesCallerAndPassesExceptions) {
    host->StartCoroutine(Outer(log));
    world.Run(3, 0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"inner", "inner done", "caught inner failed"}));
    EXPECT_EQ(world.routines().activeCount(), 1u);  // waiting on its condition
}

Routine Forever(int& ticks) {
    for (;;) {
        ++ticks;
        co_await WaitForNextFrame{};
    }
}

TEST_F(RoutineFixture, StopsWithHandleDeactivationAndDestruction) {
    int a = 0, b = 0, c = 0;
    RoutineHandle ha = host->StartCoroutine(Forever(a));
    auto* other = GameObject::Create("other")->AddComponent<Host>();
    other->StartCoroutine(Forever(b));
    auto* third = GameObject::Create("third")->AddComponent<Host>();
    third->StartCoroutine(Forever(c));
    // Each counter is 1 from its start and becomes 2 in this step.
    world.Step(0.02f);
    host->StopCoroutine(ha);
    other->gameObject().SetActive(false);
    Destroy(&third->gameObject());
    world.Run(3, 0.02f);
    // The stop came before the next frame pass, so no third tick follows; deactivation has the
    // same effect on b.
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, 3);  // destroyed at the end of the frame it was asked in
    EXPECT_EQ(world.routines().activeCount(), 0u);
}

Routine Throws() {
    // Waiting first makes the throw happen while the world steps, not inside StartCoroutine.
    co_await WaitForNextFrame{};
    throw std::runtime_error("step failed");
}

TEST_F(RoutineFixture, ExceptionInRoutineIsLoggedWithOwner) {
    LogCapture capture;
    host->StartCoroutine(Throws());
    world.Step(0.02f);
    EXPECT_TRUE(capture.ContainsFragment("on 'host' threw: step failed"));
}

TEST_F(RoutineFixture, InactiveObjectCannotStartRoutines) {
    LogCapture capture;
    host->gameObject().SetActive(false);
    int ticks = 0;
    // Calling Forever only creates its suspended frame. As it is never resumed, ticks stays 0, and
    // the returned handle is empty.
    EXPECT_FALSE(host->StartCoroutine(Forever(ticks)));
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(capture.ContainsFragment("inactive"));
}

}  // namespace
}  // namespace engine
