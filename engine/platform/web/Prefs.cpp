// The browser build's preference storage: the page's localStorage, which the browser keeps
// across reloads and restarts. Keys and values are stored under the same names and in the same
// text as on desktops (a record is its key, "Project.LocalData", with the Base64 of its
// encrypted bytes). Each byte becomes one character of the stored string, so any bytes round
// trip and ASCII text is stored as itself. A localStorage write is complete when it returns.
#include "engine/platform/Prefs.h"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <utility>

#include "engine/platform/DataDir.h"
#include "engine/platform/ProcessState.h"

// There is no SQLite in the browser build; a Prefs held in memory keeps its values here.
struct sqlite3 {
    std::map<std::string, std::string, std::less<>> values;
};

namespace {

// Status codes of the storage calls below.
constexpr int kOk = 0;
constexpr int kMissing = 1;
constexpr int kFailed = 2;

// clang-format off
EM_JS(int, flexrun_storage_call, (int op, const char* key, int keyLength, const char* value,
                                  int valueLength, char** out, int* outLength), {
    // op: 0 get, 1 set, 2 delete, 3 the keys that start with `key`, each followed by a NUL.
    // Strings carry one byte per character.
    const bytes = (ptr, length) => {
        let s = "";
        for (let i = 0; i < length; ++i) s += String.fromCharCode(HEAPU8[ptr + i]);
        return s;
    };
    try {
        const storage = globalThis.localStorage;
        if (!storage) throw new Error("this page has no localStorage");
        const k = bytes(key, keyLength);
        if (op === 1) {
            storage.setItem(k, bytes(value, valueLength));
            return 0;
        }
        if (op === 2) {
            storage.removeItem(k);
            return 0;
        }
        let v;
        if (op === 3) {
            const keys = [];
            for (let i = 0; i < storage.length; ++i) {
                const name = storage.key(i);
                if (name !== null && name.startsWith(k)) keys.push(name);
            }
            keys.sort();
            v = keys.map((name) => name + String.fromCharCode(0)).join("");
        } else {
            v = storage.getItem(k);
        }
        if (v === null) return 1;
        const buffer = _malloc(v.length + 1);
        for (let i = 0; i < v.length; ++i) HEAPU8[buffer + i] = v.charCodeAt(i) & 0xff;
        HEAP32[out >> 2] = buffer;
        HEAP32[outLength >> 2] = v.length;
        return 0;
    } catch (e) {
        const text = String(e && e.message ? e.message : e);
        const length = lengthBytesUTF8(text) + 1;
        const buffer = _malloc(length);
        stringToUTF8(text, buffer, length);
        HEAP32[out >> 2] = buffer;
        HEAP32[outLength >> 2] = length - 1;
        return 2;
    }
});
// clang-format on

struct Reply {
    int status = kOk;
    std::string text;  // the value read, or the browser's reason for a failure
};

[[noreturn]] void Refused(const char* what, const std::string& reason) {
    throw engine::PrefsError(std::string(what) + " the browser's preference storage: " + reason);
}

Reply Call(int op, std::string_view key, std::string_view value = {}) {
    char* out = nullptr;
    int outLength = 0;
    Reply reply;
    reply.status = flexrun_storage_call(op, key.data(), static_cast<int>(key.size()), value.data(),
                                        static_cast<int>(value.size()), &out, &outLength);
    if (out) {
        reply.text.assign(out, static_cast<std::size_t>(outLength));
        std::free(out);
    }
    return reply;
}

}  // namespace

namespace engine {

// Any file names the page's one storage; the name is kept for messages.
Prefs::Prefs(const std::filesystem::path& file)
    : file_(file), writer_(std::make_unique<WriteQueue>()) {}

Prefs::Prefs(InMemoryTag) : db_(new sqlite3), writer_(std::make_unique<WriteQueue>()) {}

Prefs Prefs::InMemory() {
    return Prefs(InMemoryTag{});
}

Prefs::Prefs(Prefs&& other) noexcept {
    // Queued writes store through the storage that queued them: they finish there first.
    if (other.writer_) other.writer_->WaitIdle();
    file_ = std::move(other.file_);
    db_ = std::exchange(other.db_, nullptr);
    writeFault_ = std::move(other.writeFault_);
    writer_ = std::move(other.writer_);
}

Prefs::~Prefs() {
    writer_.reset();
    Close();
}

void Prefs::Close() {
    delete db_;
    db_ = nullptr;
}

std::string Prefs::Get(std::string_view key, std::string_view defaultValue) const {
    Settle();
    if (db_) {
        const auto it = db_->values.find(key);
        return it == db_->values.end() ? std::string(defaultValue) : it->second;
    }
    Reply reply = Call(0, key);
    if (reply.status == kFailed) Refused("cannot read from", reply.text);
    return reply.status == kMissing ? std::string(defaultValue) : std::move(reply.text);
}

bool Prefs::Has(std::string_view key) const {
    Settle();
    if (db_) return db_->values.find(key) != db_->values.end();
    const Reply reply = Call(0, key);
    if (reply.status == kFailed) Refused("cannot read from", reply.text);
    return reply.status == kOk;
}

void Prefs::Set(std::string_view key, std::string_view value) {
    Settle();
    Write(key, value);
}

void Prefs::Write(std::string_view key, std::string_view value) {
    if (!writeFault_.empty())
        throw PrefsError("cannot write to the browser's preference storage: " + writeFault_);
    if (db_) {
        db_->values.insert_or_assign(std::string(key), std::string(value));
        return;
    }
    const Reply reply = Call(1, key, value);
    if (reply.status == kFailed) Refused("cannot write to", reply.text);
}

void Prefs::Delete(std::string_view key) {
    Settle();
    if (!writeFault_.empty())
        throw PrefsError("cannot write to the browser's preference storage: " + writeFault_);
    if (db_) {
        const auto it = db_->values.find(key);
        if (it != db_->values.end()) db_->values.erase(it);
        return;
    }
    const Reply reply = Call(2, key);
    if (reply.status == kFailed) Refused("cannot write to", reply.text);
}

std::vector<std::string> Prefs::Keys(std::string_view prefix) const {
    Settle();
    std::vector<std::string> keys;
    if (db_) {
        for (auto it = db_->values.lower_bound(prefix);
             it != db_->values.end() && std::string_view(it->first).starts_with(prefix); ++it)
            keys.push_back(it->first);
        return keys;
    }
    const Reply reply = Call(3, prefix);
    if (reply.status == kFailed) Refused("cannot read from", reply.text);
    std::size_t start = 0;
    for (std::size_t end; (end = reply.text.find('\0', start)) != std::string::npos; start = end + 1)
        keys.push_back(reply.text.substr(start, end - start));
    return keys;
}

// Any file names the page's one storage; this name shows in messages.
std::filesystem::path Prefs::DefaultFile() {
    return "localStorage";
}

}  // namespace engine
