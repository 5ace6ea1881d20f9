/*
 * Records analytics calls in memory and mirrors them as JSON lines in a file in the data
 * directory. Initialization, authorization requests, their answers and progression events each add
 * a text entry to the call list, which Count searches, and append a line to the file.
 * Authorization requests are queued and answered by a hook in the Input phase of a later frame,
 * with whatever answer is set at that moment. All of this state sits in the current ProcessState,
 * and no method requires Initialize to have run first.
 */
#include "engine/services/Analytics.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>

#include "engine/loop/World.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/Json.h"
#include "engine/platform/Log.h"
#include "engine/platform/ProcessState.h"

namespace engine::services {
namespace {
constexpr std::string_view kTag = "Analytics";

// The listener is a raw pointer that is not owned here; it may be used only while the alive token
// has not expired. The frame is the one in which the request was made.
struct PendingRequest {
    ITrackingAuthorizationListener* listener;
    std::weak_ptr<const void> alive;
    std::int64_t frame;
};

struct AnalyticsState {
    bool initialized = false;
    TrackingAuthorization answer = TrackingAuthorization::NotDetermined;
    std::vector<std::string> calls;
    std::vector<ProgressionEvent> events;
    std::vector<PendingRequest> pending;
    // Set once DeliverAnswers is registered, so that further requests do not add the hook again
    // and run it several times a frame.
    bool hooked = false;
    bool fileFailed = false;  // warned once; later lines stay in memory only
};

AnalyticsState& State() {
    return ProcessState::Current().Get<AnalyticsState>();
}

std::string UtcNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // strftime has no field for milliseconds, so they are taken separately and printed after the
    // seconds, as in 12:00:05.042Z.
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char buf[40];
    const std::size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
    std::snprintf(buf + n, sizeof buf - n, ".%03dZ", static_cast<int>(ms));
    return buf;
}

// Appends one line to the analytics log. Analytics must never stop the game: a log that cannot
// be written is reported once and the stand-in goes on in memory.
void Append(OrderedJson line) {
    auto& state = State();
    if (state.fileFailed || DataDir::InMemoryOnly()) return;
    std::filesystem::path file;
    try {
        file = DataDir::Ensure() / "analytics.jsonl";
        // Ordered JSON keeps insertion order, so adding the time first puts it at the front of
        // each line.
        OrderedJson stamped;
        stamped["time"] = UtcNow();
        for (auto& [key, value] : line.items()) stamped[key] = std::move(value);
        std::ofstream out(file, std::ios::app | std::ios::binary);
        // The replace handler substitutes invalid UTF-8; the default one would throw, and the
        // catch below would then turn the file off for good over one bad string.
        out << stamped.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
        // Buffered output may fail only when it is written out, so the flush has to come before
        // the stream is tested.
        out.flush();
        if (!out) throw std::runtime_error("cannot write '" + file.string() + "'");
    } catch (const std::exception& e) {
        state.fileFailed = true;
        Log::Warning(kTag, std::string("analytics events stay in memory only: ") + e.what());
    }
}

void Record(std::string call) {
    State().calls.push_back(std::move(call));
}

// The answer is recorded before the listener is called, so it stays on record even if the listener
// throws.
void Answer(const PendingRequest& request, TrackingAuthorization answer) {
    Record("TrackingAuthorization:" + std::string(Analytics::Name(answer)));
    Append({{"call", "trackingAuthorization"}, {"answer", Analytics::Name(answer)}});
    switch (answer) {
        case TrackingAuthorization::NotDetermined:
            request.listener->OnNotDetermined();
            break;
        case TrackingAuthorization::Restricted:
            request.listener->OnRestricted();
            break;
        case TrackingAuthorization::Denied:
            request.listener->OnDenied();
            break;
        case TrackingAuthorization::Authorized:
            request.listener->OnAuthorized();
            break;
    }
}

// Delivers the answers to requests made in earlier frames, at the start of a frame.
void DeliverAnswers() {
    auto& state = State();
    const std::int64_t frame = World::Current().time().frameCount;
    // Due requests leave the queue before any listener runs. A listener may ask again from its
    // callback, which appends to pending and could invalidate an iteration over it.
    std::vector<PendingRequest> due;
    std::erase_if(state.pending, [&](const PendingRequest& r) {
        // A request made in frame 7 is still held back in frame 7 and is answered from frame 8 on,
        // so a listener is not called from within its own request.
        if (r.frame >= frame) return false;
        due.push_back(r);
        return true;
    });
    for (const auto& request : due) {
        // Tested just before each call, since an earlier listener in this loop may have destroyed
        // this one. A dropped request leaves no answer in the call list or the file.
        if (request.alive.expired()) continue;
        // A listener that throws is the game's fault, not the frame's.
        World::SafeCall(nullptr, "a tracking-authorization listener",
                        [&] { Answer(request, state.answer); });
    }
}
}  // namespace

void Analytics::Initialize() {
    auto& state = State();
    Record("Initialize");
    Append({{"call", "initialize"}});
    state.initialized = true;
}

bool Analytics::IsInitialized() {
    return State().initialized;
}

// The token must be live when passed: an empty weak_ptr counts as expired, and the request would
// be dropped without an answer.
void Analytics::RequestTrackingAuthorization(ITrackingAuthorizationListener& listener,
                                             std::weak_ptr<const void> alive) {
    auto& state = State();
    World& world = World::Current();
    Record("RequestTrackingAuthorization");
    Append({{"call", "requestTrackingAuthorization"}});
    state.pending.push_back({&listener, std::move(alive), world.time().frameCount});
    if (!state.hooked) {
        state.hooked = true;
        world.AddHook(World::Phase::Input, DeliverAnswers);
    }
}

void Analytics::AddProgressionEvent(ProgressionStatus status, std::string_view progression) {
    auto& state = State();
    Record("Progression:" + std::string(Name(status)) + ":" + std::string(progression));
    state.events.push_back({status, std::string(progression)});
    Append({{"call", "progression"},
            {"status", Name(status)},
            {"progression", std::string(progression)}});
}

// The answer is read at delivery, so setting it also affects requests already waiting.
void Analytics::SetTrackingAnswer(TrackingAuthorization answer) {
    State().answer = answer;
}

const std::vector<std::string>& Analytics::calls() {
    return State().calls;
}

// Compares whole entries, so a progression event is found by its full text, such as
// "Progression:Start:" followed by the progression name; a prefix counts nothing.
int Analytics::Count(std::string_view call) {
    const auto& calls = State().calls;
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

// The reference is to the live list: it shows later events, but references to its elements may
// dangle once another event is added.
const std::vector<ProgressionEvent>& Analytics::progressionEvents() {
    return State().events;
}

std::string_view Analytics::Name(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start:
            return "Start";
        case ProgressionStatus::Complete:
            return "Complete";
    }
    // Reached only by a value outside the enumerators, for example one cast from an integer.
    return "?";
}

std::string_view Analytics::Name(TrackingAuthorization answer) {
    switch (answer) {
        case TrackingAuthorization::NotDetermined:
            return "NotDetermined";
        case TrackingAuthorization::Restricted:
            return "Restricted";
        case TrackingAuthorization::Denied:
            return "Denied";
        case TrackingAuthorization::Authorized:
            return "Authorized";
    }
    return "?";
}

}  // namespace engine::services
