// The parts of Prefs that do not depend on where values are stored, shared by the desktop
// backend (SQLite, Prefs.cpp) and the browser's (localStorage, web/Prefs.cpp).
#include <chrono>
#include <ctime>
#include <memory>

#include "engine/platform/DataDir.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/ProcessState.h"

namespace engine {
namespace {
struct PrefsState {
    std::unique_ptr<Prefs> prefs;
};
}  // namespace

void Prefs::SetInBackground(std::string key, std::function<std::string()> makeValue,
                            WriteDone done) {
    // The job holds a raw `this`, which is why the move constructor waits for the queue before
    // taking the members. Key and maker are moved into it, as they must outlive this call.
    writer_->Queue(
        [this, key = std::move(key), makeValue = std::move(makeValue)] {
            // Write rather than Set: Set settles first, and the writer thread would then wait for
            // the very job it is running.
            Write(key, makeValue());
        },
        std::move(done));
}

void Prefs::Settle() const {
    // A storage that was moved from has no queue left.
    if (writer_) writer_->Settle();
}

void Prefs::SettleCurrent() {
    if (auto* state = ProcessState::Current().Find<PrefsState>())
        if (state->prefs) state->prefs->Settle();
}

std::string UtcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

std::string Prefs::SetUnique(std::string_view prefix, std::string_view value) {
    Settle();
    const std::string stamp = UtcStamp();
    std::string key = std::string(prefix) + stamp;
    // The stamp counts whole seconds, so a second call within the same second finds the key taken
    // and tries "-2", then "-3".
    for (int n = 2; Has(key); ++n) key = std::string(prefix) + stamp + "-" + std::to_string(n);
    Set(key, value);
    return key;
}

Prefs& Prefs::Current() {
    auto& state = ProcessState::Current().Get<PrefsState>();
    if (!state.prefs)
        state.prefs = DataDir::InMemoryOnly() ? std::make_unique<Prefs>(InMemory())
                                              : std::make_unique<Prefs>(DefaultFile());
    return *state.prefs;
}

void Prefs::UseInMemory() {
    // The new storage is built before the old one is destroyed, and the old one finishes its
    // queued writes as it closes.
    ProcessState::Current().Get<PrefsState>().prefs = std::make_unique<Prefs>(InMemory());
}

void Prefs::CloseCurrent() {
    // References obtained from Current() end here.
    if (auto* state = ProcessState::Current().Find<PrefsState>()) state->prefs.reset();
}

}  // namespace engine
