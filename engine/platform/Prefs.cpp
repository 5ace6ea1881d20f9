#include "engine/platform/Prefs.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <system_error>
#include <utility>

#include "engine/platform/DataDir.h"
#include "engine/platform/Log.h"
#include "engine/platform/ProcessState.h"

namespace engine {
namespace {
constexpr std::string_view kTag = "Prefs";

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) "
    "WITHOUT ROWID";

// Resets a statement and drops its bindings however the call using it ends.
struct StatementUse {
    sqlite3_stmt* stmt;
    ~StatementUse() {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
};

int BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    // SQLITE_TRANSIENT: the view need not outlive the call. A non-null pointer even for an
    // empty view, so the value binds as an empty text rather than NULL.
    return sqlite3_bind_text64(stmt, index, text.empty() ? "" : text.data(), text.size(),
                               SQLITE_TRANSIENT, SQLITE_UTF8);
}

bool IsDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string Quoted(const std::filesystem::path& p) {
    return "'" + p.string() + "'";
}

// Moves `from` to `to` if it exists; a sidecar that vanished in between is no loss.
void MoveIfPresent(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::error_code ec;
    if (!std::filesystem::exists(from, ec)) return;
    std::filesystem::rename(from, to, ec);
    if (ec)
        throw PrefsError("cannot move the damaged preferences database " + Quoted(from) +
                         " aside to " + Quoted(to) + ": " + ec.message());
}
}  // namespace

Prefs::Prefs(const std::filesystem::path& file)
    : file_(file), writer_(std::make_unique<WriteQueue>()) {
    const std::filesystem::path dir = file_.has_parent_path() ? file_.parent_path() : ".";
    if (::access(dir.c_str(), W_OK | X_OK) != 0)
        throw PrefsError("cannot open the preferences database " + Quoted(file_) +
                         ": its directory " + Quoted(dir) +
                         " is not writable: " + std::strerror(errno));
    std::string damage;
    if (TryOpen(file_.string(), damage) == OpenResult::Ok) return;

    std::filesystem::path aside = file_;
    aside += ".damaged-" + UtcStamp();
    for (int n = 2; std::filesystem::exists(aside); ++n) {
        aside = file_;
        aside += ".damaged-" + UtcStamp() + "-" + std::to_string(n);
    }
    std::filesystem::path wal = file_, walAside = aside;
    wal += "-wal";
    walAside += "-wal";
    MoveIfPresent(file_, aside);
    MoveIfPresent(wal, walAside);
    std::error_code ignored;
    std::filesystem::path shm = file_;
    shm += "-shm";
    std::filesystem::remove(shm, ignored);  // only an index into the WAL; rebuilt on open
    Log::Warning(kTag, Quoted(file_) + " is not a usable database (" + damage + "); moved it to " +
                           Quoted(aside) + " and started a fresh one");
    if (TryOpen(file_.string(), damage) != OpenResult::Ok)
        throw PrefsError("cannot create a fresh preferences database at " + Quoted(file_) + ": " +
                         damage);
}

Prefs::Prefs(InMemoryTag) : writer_(std::make_unique<WriteQueue>()) {
    std::string damage;
    if (TryOpen(":memory:", damage) != OpenResult::Ok)
        throw PrefsError("cannot open a preferences database in memory: " + damage);
}

Prefs Prefs::InMemory() {
    return Prefs(InMemoryTag{});
}

Prefs::Prefs(Prefs&& other) noexcept {
    // Queued writes store through the storage that queued them: they finish there first.
    if (other.writer_) other.writer_->WaitIdle();
    file_ = std::move(other.file_);
    db_ = std::exchange(other.db_, nullptr);
    get_ = std::exchange(other.get_, nullptr);
    set_ = std::exchange(other.set_, nullptr);
    delete_ = std::exchange(other.delete_, nullptr);
    writeFault_ = std::move(other.writeFault_);
    writer_ = std::move(other.writer_);
}

Prefs::~Prefs() {
    writer_.reset();
    Close();
}

void Prefs::Close() {
    for (sqlite3_stmt** stmt : {&get_, &set_, &delete_}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

Prefs::OpenResult Prefs::TryOpen(const std::string& target, std::string& damage) {
    Close();
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    int rc = sqlite3_open_v2(target.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        const std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        Close();
        throw PrefsError("cannot open the preferences database " + Describe() + ": " + message);
    }
    sqlite3_extended_result_codes(db_, 1);
    // Another instance of the game may hold the lock for a moment.
    sqlite3_busy_timeout(db_, 5000);
    if (sqlite3_db_readonly(db_, "main") == 1) {
        Close();
        throw PrefsError("the preferences database " + Describe() + " is read-only");
    }

    // Classifies a failure: damage of the file is repaired by the caller, anything else (I/O,
    // permissions, a full disk, a lock held too long) is an error to report.
    const auto failed = [&](int code, std::string_view step) {
        std::string message = std::string(step) + ": " + sqlite3_errmsg(db_);
        if (IsDamage(code)) {
            damage = message;
            Close();
            return OpenResult::Damaged;
        }
        Close();
        throw PrefsError("cannot open the preferences database " + Describe() + ": " + message);
    };

    rc = sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failed(rc, "setting synchronous mode");

    // A fresh database in memory cannot be damaged; a file can.
    if (target != ":memory:") {
        sqlite3_stmt* check = nullptr;
        rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr);
        if (rc != SQLITE_OK) return failed(rc, "checking the database");
        rc = sqlite3_step(check);
        std::string verdict;
        if (rc == SQLITE_ROW) {
            const auto* text = sqlite3_column_text(check, 0);
            verdict = text ? reinterpret_cast<const char*>(text) : "";
        }
        sqlite3_finalize(check);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) return failed(rc, "checking the database");
        if (verdict != "ok") {
            damage = "integrity check: " + verdict;
            Close();
            return OpenResult::Damaged;
        }
    }

    rc = sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failed(rc, "creating the table");
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&get_, "SELECT value FROM prefs WHERE key = ?1"},
        {&set_,
         "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
         "ON CONFLICT (key) DO UPDATE SET value = excluded.value"},
        {&delete_, "DELETE FROM prefs WHERE key = ?1"},
    };
    for (const auto& [stmt, sql] : statements) {
        rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
        if (rc != SQLITE_OK) {
            // A database of some other layout is as unusable to us as a damaged one.
            if ((rc & 0xff) == SQLITE_ERROR) rc = SQLITE_CORRUPT;
            return failed(rc, "preparing statements");
        }
    }
    // Only now, with the file known to be ours: switching the journal rewrites its header, and
    // a file that is moved aside should stay as it was found.
    // WAL with synchronous=FULL syncs the log at every commit: one sync per write, and a commit
    // that returned is on the disk. A kill mid-write leaves the log to be replayed or discarded
    // at the next open, never a torn database.
    if (target != ":memory:") {
        rc = sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return failed(rc, "setting the journal mode");
    }
    return OpenResult::Ok;
}

std::string Prefs::Describe() const {
    return file_.empty() ? "in memory" : Quoted(file_);
}

void Prefs::Fail(std::string_view what) const {
    throw PrefsError(std::string(what) + " the preferences database " + Describe() + ": " +
                     sqlite3_errmsg(db_));
}

std::string Prefs::Get(std::string_view key, std::string_view defaultValue) const {
    Settle();
    StatementUse use{get_};
    if (BindText(get_, 1, key) != SQLITE_OK) Fail("cannot read from");
    const int rc = sqlite3_step(get_);
    if (rc == SQLITE_DONE) return std::string(defaultValue);
    if (rc != SQLITE_ROW) Fail("cannot read from");
    const auto* text = static_cast<const char*>(sqlite3_column_blob(get_, 0));
    const int size = sqlite3_column_bytes(get_, 0);
    return text ? std::string(text, static_cast<std::size_t>(size)) : std::string();
}

bool Prefs::Has(std::string_view key) const {
    Settle();
    StatementUse use{get_};
    if (BindText(get_, 1, key) != SQLITE_OK) Fail("cannot read from");
    const int rc = sqlite3_step(get_);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) Fail("cannot read from");
    return rc == SQLITE_ROW;
}

void Prefs::Set(std::string_view key, std::string_view value) {
    Settle();
    Write(key, value);
}

void Prefs::Write(std::string_view key, std::string_view value) {
    if (!writeFault_.empty())
        throw PrefsError("cannot write to the preferences database " + Describe() + ": " +
                         writeFault_);
    StatementUse use{set_};
    if (BindText(set_, 1, key) != SQLITE_OK || BindText(set_, 2, value) != SQLITE_OK)
        Fail("cannot write to");
    if (sqlite3_step(set_) != SQLITE_DONE) Fail("cannot write to");
}

void Prefs::Delete(std::string_view key) {
    Settle();
    if (!writeFault_.empty())
        throw PrefsError("cannot write to the preferences database " + Describe() + ": " +
                         writeFault_);
    StatementUse use{delete_};
    if (BindText(delete_, 1, key) != SQLITE_OK) Fail("cannot write to");
    if (sqlite3_step(delete_) != SQLITE_DONE) Fail("cannot write to");
}

std::vector<std::string> Prefs::Keys(std::string_view prefix) const {
    Settle();
    sqlite3_stmt* stmt = nullptr;
    // substr rather than LIKE: the prefix is data, and LIKE would read '%' and '_' in it.
    if (sqlite3_prepare_v2(db_,
                           "SELECT key FROM prefs WHERE substr(key, 1, length(?1)) = ?1 "
                           "ORDER BY key",
                           -1, &stmt, nullptr) != SQLITE_OK)
        Fail("cannot read from");
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owned(stmt, sqlite3_finalize);
    if (BindText(stmt, 1, prefix) != SQLITE_OK) Fail("cannot read from");
    std::vector<std::string> keys;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* text = static_cast<const char*>(sqlite3_column_blob(stmt, 0));
        keys.emplace_back(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
    }
    if (rc != SQLITE_DONE) Fail("cannot read from");
    return keys;
}

std::filesystem::path Prefs::DefaultFile() {
    return DataDir::Ensure() / "prefs.sqlite3";
}

}  // namespace engine
