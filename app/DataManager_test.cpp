/*
 * Drives the record store through its public calls and checks both the record handed out and the
 * string left in the preference storage. The fixture's tests start in a World of their own with
 * in-memory storage, so the store begins out of real mode, with no record and no subscribers.
 * Expected strings are encrypted by the code the store itself uses and compared whole, which works
 * because equal texts encrypt equally. The last test instead forks children that save to a real
 * directory, kills them and reads what is left.
 */
#include "app/DataManager.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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
// Must match RecordJson's output byte for byte, with members in the order of LocalData::Fields,
// since it is compared in encrypted form.
constexpr const char* kDefaultLocal = R"({"stage":1,"currentChar":0,"unlockedChar":[0]})";

// The member world is built before the constructor's body runs, so the in-memory storage is chosen
// when the test's World already exists.
struct DataManagerTest : testing::Test {
    engine::World world;
    DataManagerTest() { engine::Prefs::UseInMemory(); }
    engine::Prefs& prefs() { return engine::Prefs::Current(); }
    // Counts only the saves made after this call, so tests call it once their setup saves are
    // done. Calling it twice would count each save twice.
    int CountUpdates() {
        Local::DataUpdated().Subscribe([this] { ++updates; });
        return updates;
    }
    int updates = 0;
};

// The absent key reads as "", which Decrypt refuses: that gives the one message, and the default
// is saved, which gives the one update.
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
    EXPECT_TRUE(prefs().Keys("Project.LocalData.damaged").empty()) << "nothing was there to keep";
    EXPECT_EQ(&Local::Data(), &data) << "held from now on";
}

// The text is not Base64, so Decrypt throws before any field is read and the whole record falls
// back to its default.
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
    const auto kept = prefs().Keys("Project.LocalData.damaged-");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(prefs().Get(kept[0]), "w8x!random text, not a save");
    EXPECT_EQ(updates, 1);
}

// Damage is of single fields where it can be: a field of the wrong type or a value the game
// cannot play is set back to its default, the other fields are kept, the repaired record is
// stored, and the damaged value is kept under a key of its own (one more per damage).
TEST_F(DataManagerTest, DamagedFieldsAreRepairedAloneAndEveryDamagedValueIsKept) {
    // One message is expected per damaged field: stage 0, currentChar -1 and the -3 in
    // unlockedChar make three. 2147483648 is one above the 32-bit maximum and fails while being
    // read, whereas -5 reads well and is refused by Unplayable. An array instead of an object
    // costs the whole record but gives a single message.
    const struct {
        std::string_view text;
        LocalData expected;
        std::size_t messages;
    } cases[] = {
        {R"({"stage":9,"currentChar":2,"unlockedChar":[0,1,2]})", {9, 2, {0, 1, 2}}, 0},
        {R"({"stage":5})", {5, 0, {0}}, 0},
        {R"({"stage":"5"})", LocalData{}, 1},
        {R"({"stage":40,"currentChar":1,"unlockedChar":"x"})", {40, 1, {0}}, 1},
        {R"({"stage":-5,"currentChar":1,"unlockedChar":[0,1]})", {1, 1, {0, 1}}, 1},
        {R"({"stage":0,"currentChar":-1,"unlockedChar":[0,-3]})", LocalData{}, 3},
        {R"({"stage":2147483648,"currentChar":1})", {1, 1, {0}}, 1},
        {R"([1,2,3])", LocalData{}, 1},
    };
    Local::StartRealMode();
    std::size_t damages = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string stored = EncryptUtils::Encrypt(c.text);
        prefs().Set(kLocalKey, stored);
        // Without this, Data would return the record held from the previous case and never look at
        // the new value.
        Local::Clear();
        engine::LogCapture log;
        EXPECT_EQ(Local::Data(), c.expected);
        EXPECT_EQ(log.Lines().size(), c.messages);
        const auto kept = prefs().Keys("Project.LocalData.damaged-");
        // A missing field is not damage: {"stage":5} takes the other defaults in memory, and the
        // short text stays stored as it is.
        if (c.messages == 0) {
            EXPECT_EQ(prefs().Get(kLocalKey), stored) << "an undamaged value is not rewritten";
            EXPECT_EQ(kept.size(), damages);
            continue;
        }
        EXPECT_EQ(prefs().Get(kLocalKey), EncryptUtils::Encrypt(RecordJson::Write(c.expected)));
        // The kept keys add up over the table, from none after the first two cases to six at the
        // end.
        ASSERT_EQ(kept.size(), ++damages) << "each damage gets a key of its own";
        EXPECT_EQ(std::count_if(kept.begin(), kept.end(),
                                [&](const std::string& k) { return prefs().Get(k) == stored; }),
                  1);
    }
}

// The stored 42 must neither show up in the record nor be replaced by the 7 that is saved.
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

// The default made before the switch wins over the stored 42: Data never reads it, and Save then
// overwrites it with stage 1.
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
    // Shows that Save really replaced the value; otherwise the final comparison would hold even if
    // the later saves wrote nothing.
    EXPECT_NE(prefs().Get(kLocalKey), first);
    Local::Data().stage = 3;
    Local::Save();
    EXPECT_EQ(prefs().Get(kLocalKey), first);
}

// Stage 5 is saved and 6 is not, so the reload gives 5. The old reference may still be read
// because Clear moves the record to the retired list instead of destroying it.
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
    // Subscribed after the save above, so the single update at the end comes from Data storing the
    // fresh default, not from Delete.
    CountUpdates();
    Local::Delete();
    EXPECT_FALSE(prefs().Has(kLocalKey));
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(Local::Data(), LocalData{});
    EXPECT_EQ(prefs().Get(kLocalKey), EncryptUtils::Encrypt(kDefaultLocal));
    EXPECT_EQ(updates, 1);
}

// The stored text has only one field on purpose: had Save loaded the record and written it back,
// all three fields would be there and the string would differ.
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
    // Stores the default first, so there is a value that the failed save could have damaged.
    Player::Data();
    const std::string stored = prefs().Get("Project.PlayerData");
    int announced = 0;
    Player::DataUpdated().Subscribe([&] { ++announced; });
    // JSON has no NaN, so the serialiser throws before Save reaches either the storage or the
    // announcement.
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
        // PreferenceData is not in real mode here either, so its Data makes a new default of 1.0
        // without using storage; the 0.5 stays with the outer World.
        engine::World other;
        EXPECT_FALSE(Local::IsRealMode());
        EXPECT_EQ(DataManager<PreferenceData>::Data().musicVolume, 1.0f);
    }
}

TEST_F(DataManagerTest, AnUnwritableDataDirIsAnErrorNamingThePath) {
    engine::TempDir dir;
    // A regular file stands where a parent directory is needed, so the path below it cannot be
    // created whatever the user's permissions.
    std::ofstream(dir / "file") << "x";
    engine::DataDir::SetOverride(dir / "file" / "flexrun");
    // Drops the in-memory storage, so that the next use has to open one in the overridden
    // directory. Data reaches the storage before its try block, so the error is thrown to the
    // caller and not treated as damage.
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
    // Shared by all rounds: each child carries on from the stage the previous one left stored.
    engine::TempDir dir;
    std::mt19937 random(std::random_device{}());
    // The default stage, so the first child's first save is 2.
    int lastReturned = 1;
    for (int round = 0; round < 50; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            // Built after the fork, so the child works with a World and storage of its own.
            engine::World world;
            engine::DataDir::SetOverride(dir.path());
            Local::StartRealMode();
            LocalData& data = Local::Data();
            for (;;) {
                ++data.stage;
                Local::Save();
                // Sent only after Save returned, so a number in the pipe stands for a finished
                // save. A write this small to a pipe is atomic, so the kill cannot leave half a
                // number.
                if (::write(fds[1], &data.stage, sizeof data.stage) != sizeof data.stage)
                    ::_exit(3);
            }
        }
        ::close(fds[1]);
        // Let it run through a random number of saves, then kill it at a random moment.
        const int saves = std::uniform_int_distribution<int>(1, 20)(random);
        // The parent's write end is closed by now; if it stayed open, the draining loop below
        // would never see the end of the pipe.
        std::int32_t reported = 0;
        for (int i = 0; i < saves && ::read(fds[0], &reported, sizeof reported) == sizeof reported;)
            ++i;
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "round " << round;
        // The child went on saving until the kill, so the numbers still in the pipe are read too;
        // the last one is the newest reported save.
        for (std::int32_t v; ::read(fds[0], &v, sizeof v) == sizeof v;) reported = v;
        ::close(fds[0]);
        ASSERT_GT(reported, lastReturned) << "the child saved nothing in round " << round;
        lastReturned = reported;

        engine::World check;
        engine::DataDir::SetOverride(dir.path());
        const std::string stored = engine::Prefs::Current().Get(kLocalKey);
        LocalData found;
        // Read directly and not through Data, which would repair a damaged record and so hide the
        // failure.
        ASSERT_NO_THROW(found = RecordJson::Read<LocalData>(EncryptUtils::Decrypt(stored)))
            << "round " << round;
        EXPECT_GE(found.stage, lastReturned) << "round " << round << ": a returned save was lost";
        // One more is allowed because the kill can fall between the commit and the report: with 8
        // reported, 8 or 9 may be stored.
        EXPECT_LE(found.stage, lastReturned + 1) << "round " << round;
        // The next child starts from the stored stage, not the reported one, so its first report
        // must exceed this.
        lastReturned = found.stage;
    }
}

}  // namespace
}  // namespace Project
