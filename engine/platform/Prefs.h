#pragma once

#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/FatalFault.h"
#include "engine/platform/WriteQueue.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The preference storage cannot be opened, read or written; the message names the file.
struct PrefsError : ResourceError {
    using ResourceError::ResourceError;
};

// The engine's key-value preference storage of strings, in an SQLite database. Every Set and
// Delete is committed and synced to the disk before it returns (WAL journal, synchronous=FULL),
// so a write that returned survives a crash, a kill or a power cut. Keys and values are
// arbitrary bytes, always passed to SQLite as bound parameters. Main thread only; writes queued
// with SetInBackground run on the storage's own thread, and every member waits for them first.
class Prefs {
public:
    // Opens the database file, creating it when missing. A file there that is not a usable
    // database is moved aside to "<file>.damaged-<UTC time>" with a warning and a fresh one is
    // made. Throws PrefsError (naming the file) when it cannot be opened for writing.
    explicit Prefs(const std::filesystem::path& file);
    // A database in memory, lost when closed (tests).
    static Prefs InMemory();
    ~Prefs();
    Prefs(Prefs&& other) noexcept;
    Prefs& operator=(Prefs&&) = delete;
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    std::string Get(std::string_view key, std::string_view defaultValue = {}) const;
    void Set(std::string_view key, std::string_view value);
    bool Has(std::string_view key) const;
    // Deleting a missing key does nothing.
    void Delete(std::string_view key);
    // The keys that start with `prefix`, sorted.
    std::vector<std::string> Keys(std::string_view prefix) const;
    // Stores `value` under "<prefix><UTC time>", or "<prefix><UTC time>-N" when that key is
    // taken, so that nothing stored before is overwritten; returns the key used.
    std::string SetUnique(std::string_view prefix, std::string_view value);

    // What a write queued with SetInBackground is told when it has run: nothing when it was
    // committed, else what making or storing the value threw.
    using WriteDone = WriteQueue::Done;
    // Stores what `makeValue` returns under `key`, as Set does, but on the storage's own thread,
    // and returns at once: neither making the value (a cipher, say) nor the write and its sync
    // holds up the caller's frame. Queued writes run one at a time in the order queued, and
    // every other member first waits for those queued before it, so a read sees them all.
    // `done` is called on this thread by the next member called or Settle; it should not throw
    // (what it throws leaves that member). A write still queued when the storage closes is
    // made then; its failure is written to standard error, as `done` is no longer called.
    // Where there are no threads (the browser) the value is made and stored here, and `done`
    // still waits for the next member.
    void SetInBackground(std::string key, std::function<std::string()> makeValue, WriteDone done);
    // Waits for the writes queued so far, then tells each its `done`.
    void Settle() const;
    // Settles the current World's storage if it is open; opens none.
    static void SettleCurrent();

    // Makes every later Set and Delete fail with PrefsError carrying `reason` (as a full disk
    // would); an empty reason ends it. Tests inject storage failures with it.
    void InjectWriteFaultForTesting(std::string reason) {
        Settle();
        writeFault_ = std::move(reason);
    }

    // The database file; empty for one in memory.
    const std::filesystem::path& file() const { return file_; }

    // The current World's storage, opened on first use at "<data dir>/prefs.sqlite3" (in
    // memory in test runs that set no data dir, see DataDir::InMemoryOnly). Throws
    // DataDirError or PrefsError naming the path when it cannot be opened.
    static Prefs& Current();
    // Makes the current World's storage a fresh database in memory (tests, fuzzing).
    static void UseInMemory();
    // Closes the current World's storage; the next Current() opens it again.
    static void CloseCurrent();

private:
    // Where Current() opens the storage outside test runs; each backend says.
    static std::filesystem::path DefaultFile();

    struct InMemoryTag {};
    explicit Prefs(InMemoryTag);

    enum class OpenResult { Ok, Damaged };
    OpenResult TryOpen(const std::string& target, std::string& damage);
    void Close();
    std::string Describe() const;
    [[noreturn]] void Fail(std::string_view what) const;
    // Set without waiting for queued writes: what the writer thread runs.
    void Write(std::string_view key, std::string_view value);

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    std::string writeFault_;
    std::unique_ptr<WriteQueue> writer_;
};

// The current time in UTC as "20261224T122000Z", for names of things kept aside.
std::string UtcStamp();

}  // namespace engine
