/*
 * Exercises the preference storage in memory and on SQLite files in temporary directories: round
 * trips, reopening, background writes, moving, replacing unusable files and refusing unwritable
 * places. Helpers read and write raw bytes, list files moved aside and run a function in a child
 * process without root's rights. Where a file is opened a second time, the first storage has been
 * closed by ending its scope, so the values read come from the disk. Tests of Prefs::Current
 * install their own ProcessState first, because the storage hangs on it.
 */
#include "engine/platform/Prefs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <regex>
#include <sqlite3.h>
#include <thread>

#include "engine/platform/DataDir.h"
#include "engine/platform/Log.h"
#include "engine/platform/ProcessState.h"
#include "engine/platform/TempDir.h"

namespace engine {
namespace {

// Stream-buffer iterators keep whitespace and zero bytes; a file that cannot be opened reads as
// empty.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The temporary stream is destroyed at the end of the statement, so the file is flushed and closed
// on return.
void WriteAll(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// A "-wal" sidecar moved aside carries the same prefix and would be counted too, so expecting one
// entry also means that no log was left beside the database.
std::vector<std::filesystem::path> Damaged(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().filename().string().starts_with("prefs.sqlite3.damaged-"))
            found.push_back(entry.path());
    return found;
}

// Runs fn in a child process that cannot write where root could: as "nobody" when the tests run
// as root (root ignores permission bits). Returns what fn returned, or a note of what failed.
std::string RunUnprivileged(const std::function<std::string()>& fn) {
    // The child has its own copy of memory, so its answer travels as text: written to fds[1], read
    // from fds[0].
    int fds[2];
    if (::pipe(fds) != 0) return "pipe failed";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        std::string result;
        // The group goes first: once the user is no longer root, setgid would be refused.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            result = "cannot drop privileges";
        } else {
            // Exceptions become text here, since one leaving the child would unwind into a second
            // copy of the test runner.
            try {
                result = fn();
            } catch (const std::exception& e) {
                result = std::string("unexpected exception: ") + e.what();
            }
        }
        // The child then leaves through _exit, which runs neither exit handlers nor the
        // destructors of objects copied from the parent.
        [[maybe_unused]] auto n = ::write(fds[1], result.data(), result.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    // The parent's write end is closed by now; left open, it would keep read from ever reporting
    // the end of the data.
    std::string result;
    char buf[512];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) result.append(buf, n);
    ::close(fds[0]);
    // Waiting comes after reading: a child with more text than the pipe holds would block in write
    // while the parent waited for it.
    int status = 0;
    ::waitpid(pid, &status, 0);
    return result;
}

TEST(PrefsTest, GetSetHasDeleteKeepArbitraryTextVerbatim) {
    Prefs prefs = Prefs::InMemory();
    EXPECT_EQ(prefs.Get("missing", "fallback"), "fallback");
    EXPECT_FALSE(prefs.Has("missing"));
    prefs.Delete("missing");  // nothing to delete: no error

    // Each text serves as key and as value. The one with a zero byte needs its length of 8, as the
    // literal alone would end after "nul".
    const std::string tricky[] = {
        "",
        "plain",
        "it's \"quoted\"",
        "'); DROP TABLE prefs; --",
        std::string("nul\0byte", 8),
        "\xC3\xA9t\xC3\xA9",
        std::string(100000, 'x'),
    };
    for (const auto& text : tricky) {
        prefs.Set(text, text);
        EXPECT_TRUE(prefs.Has(text));
        EXPECT_EQ(prefs.Get(text, "fallback"), text) << "an empty value is a value, not absent";
    }
    prefs.Set("k", "one");
    prefs.Set("k", "two");
    EXPECT_EQ(prefs.Get("k"), "two");
    prefs.Delete("k");
    EXPECT_FALSE(prefs.Has("k"));
    // The table still answers, so the text that looks like SQL was stored and not run.
    EXPECT_EQ(prefs.Get("'); DROP TABLE prefs; --"), "'); DROP TABLE prefs; --");
}

TEST(PrefsTest, WritesSurviveClosingAndReopeningTheFile) {
    TempDir dir;
    const auto file = dir / "prefs.sqlite3";
    {
        Prefs prefs(file);
        prefs.Set("Project.LocalData", "saved");
        prefs.Set("gone", "x");
        prefs.Delete("gone");
    }
    Prefs again(file);
    EXPECT_EQ(again.Get("Project.LocalData"), "saved");
    EXPECT_FALSE(again.Has("gone"));
}

// A background write is made off the calling thread, in order with the others; what reads or
// writes next sees it, and its outcome is told there, not before.
TEST(PrefsTest, BackgroundWritesAreSeenByWhatComesNextAndToldThere) {
    TempDir dir;
    const auto file = dir / "prefs.sqlite3";
    std::vector<std::string> told;
    // Builds a `done` callback that records its outcome in `told`. It copies the name because it
    // runs later, after the argument is gone.
    const auto tell = [&](std::string name) {
        return [&told, name](std::exception_ptr failure) {
            try {
                // An exception_ptr does not give out its text, so the failure is thrown again to
                // read what().
                if (failure) std::rethrow_exception(failure);
                told.push_back(name + ": ok");
            } catch (const std::exception& e) {
                told.push_back(name + ": " + e.what());
            }
        };
    };
    {
        Prefs prefs(file);
        // Set on the writer thread and read here after Get has waited for it, so the two threads
        // do not touch it at once.
        std::thread::id madeOn;
        prefs.SetInBackground(
            "k",
            [&] {
                madeOn = std::this_thread::get_id();
                return std::string("one");
            },
            tell("first"));
        prefs.SetInBackground("k", [] { return std::string("two"); }, tell("second"));
        // The maker throws before Write is reached, so no row is made for "other", and the failure
        // goes to this write's own callback.
        prefs.SetInBackground(
            "other", []() -> std::string { throw std::runtime_error("no value"); },
            tell("third"));
        // Holds even if the writes have already finished, since callbacks wait for a member called
        // on this thread.
        EXPECT_TRUE(told.empty()) << "outcomes wait for the next use of the storage";
        EXPECT_EQ(prefs.Get("k"), "two");
        EXPECT_NE(madeOn, std::this_thread::get_id());
        EXPECT_EQ(told, (std::vector<std::string>{"first: ok", "second: ok", "third: no value"}));
        EXPECT_FALSE(prefs.Has("other"));

        // Injecting settles first, so the fault cannot hit a write queued earlier.
        prefs.InjectWriteFaultForTesting("database or disk is full");
        prefs.SetInBackground("k", [] { return std::string("three"); }, tell("fourth"));
        prefs.Settle();
        ASSERT_EQ(told.size(), 4u);
        EXPECT_NE(told[3].find("fourth: cannot write to the preferences database"),
                  std::string::npos)
            << told[3];
        EXPECT_NE(told[3].find("disk is full"), std::string::npos);
        prefs.InjectWriteFaultForTesting("");

        // Closed with a write still queued: it is made before the database closes.
        prefs.SetInBackground("last", [] { return std::string("kept"); }, tell("fifth"));
    }
    EXPECT_EQ(told.size(), 4u) << "no one is told once the storage is closed";
    Prefs again(file);
    // "three" met the injected fault, so "two" is still the stored value.
    EXPECT_EQ(again.Get("k"), "two");
    EXPECT_EQ(again.Get("last"), "kept");
}

// A storage moved while its writes run hands them over, and they land in the one moved to.
TEST(PrefsTest, AStorageMovedWithWritesQueuedKeepsThem) {
    Prefs from = Prefs::InMemory();
    // Fifty writes make it likely that some are still waiting when the move starts. Their jobs
    // point at `from`, so they must finish before its members are taken.
    for (int i = 0; i < 50; ++i)
        from.SetInBackground("k" + std::to_string(i), [i] { return std::to_string(i); }, nullptr);
    Prefs to(std::move(from));
    // Queued through the new owner: its job points at `to`, on the queue that moved along.
    to.SetInBackground("after", [] { return std::string("move"); }, nullptr);
    EXPECT_EQ(to.Keys("k").size(), 50u);
    EXPECT_EQ(to.Get("k49"), "49");
    EXPECT_EQ(to.Get("after"), "move");
}

TEST(PrefsTest, UnusableFileIsMovedAsideWithAWarningAndAFreshOneMade) {
    // Garbage, a database whose header was overwritten, and a database of another layout.
    const std::function<void(const std::filesystem::path&)> makers[] = {
        [](const auto& f) { WriteAll(f, std::string(5000, '\x42')); },
        [](const auto& f) {
            { Prefs(f).Set("a", "b"); }
            // Opening with in and out keeps the content, where out alone would truncate it. The 16
            // bytes written replace exactly SQLite's header string.
            std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
            io.write("not a database!!", 16);
        },
        [](const auto& f) {
            // This file is a sound database and passes the integrity check. It fails later, when
            // the statements are prepared, because its table has no key or value column.
            sqlite3* db = nullptr;
            sqlite3_open(f.c_str(), &db);
            sqlite3_exec(db, "CREATE TABLE prefs (something INTEGER)", nullptr, nullptr, nullptr);
            sqlite3_close(db);
        },
    };
    for (const auto& make : makers) {
        TempDir dir;
        const auto file = dir / "prefs.sqlite3";
        make(file);
        const std::string before = ReadAll(file);

        // Made before the storage, whose constructor logs the warning.
        LogCapture log;
        Prefs prefs(file);
        prefs.Set("key", "value");
        EXPECT_EQ(prefs.Get("key"), "value");

        const auto aside = Damaged(dir.path());
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(ReadAll(aside[0]) == before) << "the damaged file is kept as it was";
        // Each maker gets a fresh directory, so the name is free and no "-2" follows the stamp.
        EXPECT_TRUE(std::regex_match(aside[0].filename().string(),
                                     std::regex(R"(prefs\.sqlite3\.damaged-\d{8}T\d{6}Z)")));
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
        EXPECT_NE(log.Lines()[0].message.find(file.string()), std::string::npos);
        EXPECT_NE(log.Lines()[0].message.find(aside[0].string()), std::string::npos);
    }
}

TEST(PrefsTest, UnwritablePlacesAreErrorsNamingThePath) {
    TempDir dir;
    // The child may run as another user, who must be able to pass through this directory.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
    const auto readOnlyDir = dir / "read-only";
    std::filesystem::create_directory(readOnlyDir);
    std::filesystem::permissions(readOnlyDir, std::filesystem::perms(0555));
    const auto writableDir = dir / "writable";
    std::filesystem::create_directory(writableDir);
    std::filesystem::permissions(writableDir, std::filesystem::perms::all);
    const auto readOnlyFile = writableDir / "prefs.sqlite3";
    { Prefs(readOnlyFile).Set("a", "b"); }
    // The directory stays writable, so the constructor's access check passes. SQLite then falls
    // back to opening the file for reading, and TryOpen refuses that.
    std::filesystem::permissions(readOnlyFile, std::filesystem::perms(0444));

    // Gives "named" when the error mentions the path, else what happened instead, so a failed
    // comparison prints the cause.
    const auto expectError = [](const std::function<void()>& open, const std::filesystem::path& p) {
        return RunUnprivileged([&]() -> std::string {
            try {
                open();
                return "opened";
            } catch (const PrefsError& e) {
                return std::string(e.what()).find(p.string()) != std::string::npos ? "named"
                                                                                   : e.what();
            } catch (const DataDirError& e) {
                return std::string(e.what()).find(p.string()) != std::string::npos ? "named"
                                                                                   : e.what();
            }
        });
    };
    EXPECT_EQ(expectError([&] { Prefs(readOnlyDir / "prefs.sqlite3"); }, readOnlyDir), "named");
    // The constructor already throws, so Set is not reached.
    EXPECT_EQ(expectError([&] { Prefs{readOnlyFile}.Set("a", "c"); }, readOnlyFile), "named");
    EXPECT_EQ(expectError(
                  [&] {
                      // Installed in the child alone; the parent's current state stays as it was.
                      ProcessState state;
                      ProcessState::SetCurrent(&state);
                      DataDir::SetOverride(readOnlyDir);
                      Prefs::Current();
                  },
                  readOnlyDir),
              "named");
    // Missing rights are not damage, so nothing may be moved aside.
    EXPECT_TRUE(Damaged(readOnlyDir).empty());
}

TEST(PrefsTest, CurrentStaysInMemoryInTestRunsUntilADataDirIsSet) {
    ProcessState state;
    ProcessState::SetCurrent(&state);
    // Stops the test if untrue, since Current() would then open a file in the default data
    // directory.
    ASSERT_TRUE(DataDir::InMemoryOnly()) << "ctest sets FLEXRUN_TEST";
    EXPECT_TRUE(Prefs::Current().file().empty());

    TempDir dir;
    DataDir::SetOverride(dir / "nested" / "data");
    // The override does not affect a storage already open: without closing it, Current() would
    // keep returning the one in memory.
    Prefs::CloseCurrent();
    Prefs::Current().Set("k", "v");
    EXPECT_EQ(Prefs::Current().file(), dir / "nested" / "data" / "prefs.sqlite3");
    EXPECT_TRUE(std::filesystem::exists(Prefs::Current().file()));
    // `dir` is declared after `state` and so destroyed before it; clearing here comes while the
    // directory still exists.
    state.Clear();
    // `state` is a local, so the current pointer must not outlive the test.
    ProcessState::SetCurrent(nullptr);
}

}  // namespace
}  // namespace engine
