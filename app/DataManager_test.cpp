#include "app/DataManager.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <thread>

#include "app/DebugData.h"
#include "app/LocalData.h"
#include "app/PlayerData.h"
#include "app/PreferenceData.h"
#include "engine/loop/World.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/TempDir.h"

namespace Project {
namespace {

using Local = DataManager<LocalData>;
constexpr const char* kLocalKey = "Project.LocalData";
constexpr const char* kDefaultLocal = R"({"stage":1,"currentChar":0,"unlockedChar":[0]})";

struct DataManagerTest : testing::Test {
    engine::World world;
    DataManagerTest() { engine::Prefs::UseInMemory(); }
    engine::Prefs& prefs() { return engine::Prefs::Current(); }
    int CountUpdates() {
        Local::DataUpdated().Subscribe([this] { ++updates; });
        return updates;
    }
    int updates = 0;
};

TEST_F(DataManagerTest, FreshDeviceInRealModeCreatesAndStoresTheDefault) {
    CountUpdates();
    Local::StartRealMode();
    engine::LogCapture log;
    const LocalData& data = Local::Data();
    EXPECT_EQ(data, LocalData{});
    EXPECT_EQ(prefs().Get(kLocalKey), EncryptUtils::Encrypt(kDefaultLocal));
    EXPECT_EQ(updates, 1);
    ASSERT_EQ(log.Lines().size(), 1u) << "the empty value fails to decrypt, as any damage";
    EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Info);
    EXPECT_FALSE(prefs().Has("Project.LocalData.damaged")) << "nothing was there to keep";
    EXPECT_EQ(&Local::Data(), &data) << "held from now on";
}

TEST_F(DataManagerTest, RandomTextIsLoggedOnceReplacedByTheDefaultAndKeptAside) {
    prefs().Set(kLocalKey, "w8x!random text, not a save");
    Local::StartRealMode();
    CountUpdates();
    engine::LogCapture log;
    EXPECT_EQ(Local::Data(), LocalData{});
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Info);
    EXPECT_EQ(log.Lines()[0].tag, kLocalKey);
    EXPECT_EQ(prefs().Get(kLocalKey), EncryptUtils::Encrypt(kDefaultLocal));
    EXPECT_EQ(prefs().Get("Project.LocalData.damaged"), "w8x!random text, not a save");
    EXPECT_EQ(updates, 1);
}

TEST_F(DataManagerTest, StoredTextsAreReadWithDefaultsForMissingFieldsAndDamageForWrongTypes) {
    const std::pair<std::string_view, LocalData> cases[] = {
        {R"({"stage":9,"currentChar":2,"unlockedChar":[0,1,2]})", {9, 2, {0, 1, 2}}},
        {R"({"stage":5})", {5, 0, {0}}},
        {R"({"stage":"5"})", LocalData{}},
        {R"({"stage":5,"unlockedChar":"all"})", LocalData{}},
    };
    Local::StartRealMode();
    for (const auto& [text, expected] : cases) {
        prefs().Set(kLocalKey, EncryptUtils::Encrypt(text));
        Local::Clear();
        engine::LogCapture log;
        EXPECT_EQ(Local::Data(), expected) << text;
        EXPECT_EQ(log.Lines().size(), expected == LocalData{} ? 1u : 0u) << text;
    }
}

TEST_F(DataManagerTest, OutsideRealModeNothingIsReadOrWrittenButSaveStillAnnounces) {
    const std::string stored = EncryptUtils::Encrypt(R"({"stage":42})");
    prefs().Set(kLocalKey, stored);
    CountUpdates();
    LocalData& data = Local::Data();
    EXPECT_EQ(data, LocalData{});
    data.stage = 7;
    Local::Save();
    EXPECT_EQ(prefs().Get(kLocalKey), stored);
    EXPECT_EQ(updates, 1);
    EXPECT_FALSE(Local::IsRealMode());
}

TEST_F(DataManagerTest, ARecordReadBeforeRealModeIsKeptAndALaterSaveStoresIt) {
    prefs().Set(kLocalKey, EncryptUtils::Encrypt(R"({"stage":42})"));
    LocalData& early = Local::Data();
    Local::StartRealMode();
    EXPECT_EQ(&Local::Data(), &early);
    EXPECT_EQ(Local::Data().stage, 1);
    Local::Save();
    EXPECT_EQ(prefs().Get(kLocalKey), EncryptUtils::Encrypt(kDefaultLocal));
}

TEST_F(DataManagerTest, EqualRecordsGiveEqualStoredStrings) {
    Local::StartRealMode();
    Local::Data().stage = 3;
    Local::Save();
    const std::string first = prefs().Get(kLocalKey);
    Local::Data().stage = 4;
    Local::Save();
    EXPECT_NE(prefs().Get(kLocalKey), first);
    Local::Data().stage = 3;
    Local::Save();
    EXPECT_EQ(prefs().Get(kLocalKey), first);
}

TEST_F(DataManagerTest, ClearRereadsTheStoredValueAndDropsUnsavedChanges) {
    Local::StartRealMode();
    LocalData& old = Local::Data();
    old.stage = 5;
    Local::Save();
    old.stage = 6;  // not saved
    Local::Clear();
    EXPECT_EQ(prefs().Get(kLocalKey),
              EncryptUtils::Encrypt(R"({"stage":5,"currentChar":0,"unlockedChar":[0]})"));
    LocalData& fresh = Local::Data();
    EXPECT_EQ(fresh.stage, 5);
    EXPECT_NE(&fresh, &old);
    EXPECT_EQ(old.stage, 6) << "the old record stays readable for whoever still holds it";
}

TEST_F(DataManagerTest, DeleteRemovesTheKeyAndTheNextDataStoresAFreshDefault) {
    Local::StartRealMode();
    Local::Data().stage = 12;
    Local::Save();
    CountUpdates();
    Local::Delete();
    EXPECT_FALSE(prefs().Has(kLocalKey));
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(Local::Data(), LocalData{});
    EXPECT_EQ(prefs().Get(kLocalKey), EncryptUtils::Encrypt(kDefaultLocal));
    EXPECT_EQ(updates, 1);
}

TEST_F(DataManagerTest, SaveWithNoRecordHeldLeavesTheStoredValueAlone) {
    const std::string stored = EncryptUtils::Encrypt(R"({"stage":30})");
    prefs().Set(kLocalKey, stored);
    Local::StartRealMode();
    CountUpdates();
    Local::Save();
    EXPECT_EQ(prefs().Get(kLocalKey), stored);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(Local::Data().stage, 30);
}

TEST_F(DataManagerTest, SaveFailuresReachTheCallerWithoutAnnouncingOrStoring) {
    using Player = DataManager<PlayerData>;
    Player::StartRealMode();
    Player::Data();
    const std::string stored = prefs().Get("Project.PlayerData");
    int announced = 0;
    Player::DataUpdated().Subscribe([&] { ++announced; });
    Player::Data().musicVolume = std::numeric_limits<float>::quiet_NaN();
    EXPECT_THROW(Player::Save(), RecordFormatError);
    EXPECT_EQ(announced, 0);
    EXPECT_EQ(prefs().Get("Project.PlayerData"), stored);
}

TEST_F(DataManagerTest, EachRecordTypeHasItsOwnStoreAndAFreshWorldStartsClean) {
    Local::StartRealMode();
    EXPECT_FALSE(DataManager<PreferenceData>::IsRealMode());
    DataManager<PreferenceData>::Data().musicVolume = 0.5f;
    DataManager<PreferenceData>::Save();
    EXPECT_FALSE(prefs().Has("Project.PreferenceData"));
    DataManager<DebugData>::StartRealMode();
    EXPECT_EQ(DataManager<DebugData>::Data(), DebugData{});
    EXPECT_TRUE(prefs().Has("Project.DebugData"));
    {
        engine::World other;
        EXPECT_FALSE(Local::IsRealMode());
        EXPECT_EQ(DataManager<PreferenceData>::Data().musicVolume, 1.0f);
    }
}

TEST_F(DataManagerTest, AnUnwritableDataDirIsAnErrorNamingThePath) {
    engine::TempDir dir;
    std::ofstream(dir / "file") << "x";
    engine::DataDir::SetOverride(dir / "file" / "flexrun");
    engine::Prefs::CloseCurrent();
    Local::StartRealMode();
    try {
        Local::Data();
        FAIL() << "no storage, yet Data returned";
    } catch (const engine::DataDirError& e) {
        EXPECT_NE(std::string(e.what()).find((dir / "file" / "flexrun").string()),
                  std::string::npos)
            << e.what();
    }
}

// A child saves increasing stage numbers and reports each save that returned; it is killed with
// SIGKILL at a random moment. Every time, the stored value must decrypt to a valid record no
// older than the last reported save (and at most the one that was under way).
TEST(DataManagerCrashTest, EverySaveThatReturnedSurvivesAKill) {
    engine::TempDir dir;
    std::mt19937 random(std::random_device{}());
    int lastReturned = 1;
    for (int round = 0; round < 50; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            engine::World world;
            engine::DataDir::SetOverride(dir.path());
            Local::StartRealMode();
            LocalData& data = Local::Data();
            for (;;) {
                ++data.stage;
                Local::Save();
                if (::write(fds[1], &data.stage, sizeof data.stage) != sizeof data.stage)
                    ::_exit(3);
            }
        }
        ::close(fds[1]);
        // Let it run through a random number of saves, then kill it at a random moment.
        const int saves = std::uniform_int_distribution<int>(1, 20)(random);
        std::int32_t reported = 0;
        for (int i = 0; i < saves && ::read(fds[0], &reported, sizeof reported) == sizeof reported;)
            ++i;
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "round " << round;
        for (std::int32_t v; ::read(fds[0], &v, sizeof v) == sizeof v;) reported = v;
        ::close(fds[0]);
        ASSERT_GT(reported, lastReturned) << "the child saved nothing in round " << round;
        lastReturned = reported;

        engine::World check;
        engine::DataDir::SetOverride(dir.path());
        const std::string stored = engine::Prefs::Current().Get(kLocalKey);
        LocalData found;
        ASSERT_NO_THROW(found = RecordJson::Read<LocalData>(EncryptUtils::Decrypt(stored)))
            << "round " << round;
        EXPECT_GE(found.stage, lastReturned) << "round " << round << ": a returned save was lost";
        EXPECT_LE(found.stage, lastReturned + 1) << "round " << round;
        lastReturned = found.stage;
    }
}

}  // namespace
}  // namespace Project
