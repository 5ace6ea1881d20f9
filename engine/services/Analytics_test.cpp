/*
 * These tests drive Analytics through whole frames of a World and check what its listeners hear,
 * what it remembers and what it writes to disk. Each test creates its World before touching
 * Analytics, because the recorded calls and the chosen answer live in the current World. Answers
 * to tracking requests need further calls to Step, while events and their JSON lines are checked
 * straight after the calls that made them.
 */
#include "engine/services/Analytics.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/loop/World.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/Json.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/TempDir.h"

namespace engine::services {
namespace {

// Turns each callback into its name, spelled as Analytics::Name spells it, so a test can compare
// both the answer and how often it came. It is not a scene Object, so requests must use the
// overload that takes a separate life token.
struct RecordingListener : ITrackingAuthorizationListener {
    std::vector<std::string> heard;
    void OnNotDetermined() override { heard.push_back("NotDetermined"); }
    void OnRestricted() override { heard.push_back("Restricted"); }
    void OnDenied() override { heard.push_back("Denied"); }
    void OnAuthorized() override { heard.push_back("Authorized"); }
};

TEST(AnalyticsTest, TrackingAnswerArrivesOnALaterFrameExactlyOnce) {
    for (auto answer : {TrackingAuthorization::NotDetermined, TrackingAuthorization::Restricted,
                        TrackingAuthorization::Denied, TrackingAuthorization::Authorized}) {
        // A new World for each answer starts with an empty call list, which the exact comparison
        // of calls() below depends on.
        World world;
        Analytics::SetTrackingAnswer(answer);
        RecordingListener listener;
        auto alive = std::make_shared<int>();
        world.Step(0.02f);
        Analytics::RequestTrackingAuthorization(listener, alive);
        EXPECT_TRUE(listener.heard.empty()) << "not within the frame of the request";
        world.Step(0.02f);
        // The answer is due by the first of these two frames; the second is there so that a
        // repeated answer would show up as an extra entry in heard.
        world.Step(0.02f);
        EXPECT_EQ(listener.heard, std::vector<std::string>{std::string(Analytics::Name(answer))});
        EXPECT_EQ(Analytics::calls(),
                  (std::vector<std::string>{
                      "RequestTrackingAuthorization",
                      "TrackingAuthorization:" + std::string(Analytics::Name(answer))}));
    }
}

TEST(AnalyticsTest, AListenerGoneBeforeTheAnswerHearsNothing) {
    World world;
    RecordingListener listener;
    auto alive = std::make_shared<int>();
    Analytics::RequestTrackingAuthorization(listener, alive);
    // Dropping the only owner expires the weak token while the listener itself still exists, so
    // heard can still be read after the frame.
    alive.reset();
    world.Step(0.02f);
    EXPECT_TRUE(listener.heard.empty());
}

TEST(AnalyticsTest, EventsAreKeptInMemoryAndAppendedAsJsonLines) {
    World world;
    TempDir dir;
    // The override has to come before the first event, so that all three lines land in this
    // directory.
    DataDir::SetOverride(dir.path());
    Analytics::AddProgressionEvent(ProgressionStatus::Start, "3");  // before Initialize: kept
    Analytics::Initialize();
    Analytics::AddProgressionEvent(ProgressionStatus::Complete, "3");
    EXPECT_TRUE(Analytics::IsInitialized());
    EXPECT_EQ(Analytics::Count("Initialize"), 1);
    // ASSERT rather than EXPECT, because the indexing below would run past the end of a shorter
    // list.
    ASSERT_EQ(Analytics::progressionEvents().size(), 2u);
    EXPECT_EQ(Analytics::progressionEvents()[1].status, ProgressionStatus::Complete);
    EXPECT_EQ(Analytics::progressionEvents()[1].progression, "3");

    // The World is still alive here, so the test also needs each line to be readable as soon as
    // its call has returned.
    std::ifstream in(dir / "analytics.jsonl");
    std::vector<Json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["call"], "progression");
    EXPECT_EQ(lines[0]["status"], "Start");
    EXPECT_EQ(lines[0]["progression"], "3");
    EXPECT_EQ(lines[1]["call"], "initialize");
    EXPECT_EQ(lines[2]["status"], "Complete");
    EXPECT_TRUE(lines[2]["time"].is_string());
}

TEST(AnalyticsTest, AnUnwritableLogWarnsOnceAndTheGameGoesOn) {
    World world;
    TempDir dir;
    // A regular file stands where the data directory's parent should be, so no directory can be
    // created below it and writing the log must fail.
    std::ofstream(dir / "file") << "x";
    DataDir::SetOverride(dir / "file" / "flexrun");
    LogCapture log;
    Analytics::Initialize();
    Analytics::AddProgressionEvent(ProgressionStatus::Start, "1");
    // Two calls try to write but only one warning is expected. The capture starts before the first
    // of them so that it cannot miss it.
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.ContainsFragment((dir / "file" / "flexrun").string()));
    EXPECT_EQ(Analytics::progressionEvents().size(), 1u);
}

TEST(AnalyticsTest, ThePlatformCanBePretendedPerWorld) {
    {
        // The inner scope destroys this World before the next one is made, which shows that the
        // pretended platform ends with its World.
        World world;
        EXPECT_EQ(Platform::Current(), PlatformKind::Linux);
        Platform::SetForTesting(PlatformKind::IOS);
        EXPECT_EQ(Platform::Current(), PlatformKind::IOS);
    }
    World fresh;
    EXPECT_EQ(Platform::Current(), PlatformKind::Linux);
}

}  // namespace
}  // namespace engine::services
