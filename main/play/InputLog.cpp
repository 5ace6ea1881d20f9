/*
 * Records what enters the game before each step (frame length, pointer events, held keys, screen
 * size) and feeds it back frame by frame. Record and Play are mirror images, tied together by the
 * frame number, which is the index into the list of frame lengths. ToJson and FromJson carry the
 * log through a text format, with Save and Load around them for files. Play relies on entries
 * being in frame order; Record produces them that way and FromJson refuses a text that breaks it.
 */
#include "main/play/InputLog.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/loop/World.h"
#include "engine/platform/Json.h"
#include "engine/render/Screen.h"
#include "engine/input/KeyInput.h"

namespace flexrun {
namespace {

// 64 MiB, or 67,108,864 bytes; Load compares the file's size with it before reading the content.
constexpr std::uintmax_t kMaxFileBytes = 64u << 20;

// Reads one field of a replay, or says which is missing or wrong.
class Reader {
public:
    // The document is kept by reference and must outlive the Reader; FromJson holds both as
    // locals, the document first.
    Reader(const engine::Json& doc, std::string what) : doc_(doc), what_(std::move(what)) {}

    // Never returns, so callers can use the checked value right after the test without an else
    // branch.
    [[noreturn]] void Fail(const std::string& why) const {
        throw ReplayError(what_ + " is damaged: " + why);
    }
    const engine::Json& Field(const char* name, engine::Json::value_t type) const {
        const auto it = doc_.find(name);
        if (it == doc_.end()) Fail(std::string("it has no \"") + name + "\"");
        // The parser stores a non-negative whole number as unsigned, a different type from
        // number_integer. Comparing types alone would refuse "seed": 7, so whole numbers are asked
        // for with is_number_integer, which accepts both.
        const bool number = type == engine::Json::value_t::number_integer;
        if (number ? !it->is_number_integer() : it->type() != type)
            Fail(std::string("\"") + name + "\" is not " + Kind(type));
        return *it;
    }
    // The rows of an array field, each an array of `width` numbers.
    const engine::Json& Rows(const char* name, std::size_t width) const {
        const engine::Json& rows = Field(name, engine::Json::value_t::array);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const engine::Json& row = rows[i];
            // The size is tested before any element is read, so a short row is never indexed past
            // its end. Whether a number must be whole is left to Whole.
            bool ok = row.is_array() && row.size() == width;
            for (std::size_t k = 0; ok && k < width; ++k) ok = row[k].is_number();
            if (!ok)
                Fail(std::string("\"") + name + "\" entry " + std::to_string(i) + " is not " +
                     std::to_string(width) + " numbers");
        }
        return rows;
    }
    // Both limits are inclusive. A number too big for long long turns negative on conversion and
    // so falls below `lo`, which is 0 or 1 in every call here.
    static long long Whole(const engine::Json& v, long long lo, long long hi, const Reader& r,
                           const std::string& where) {
        if (!v.is_number_integer()) r.Fail(where + " is not a whole number");
        const long long x = v.get<long long>();
        if (x < lo || x > hi)
            r.Fail(where + " is " + std::to_string(x) + ", outside " + std::to_string(lo) + " to " +
                   std::to_string(hi));
        return x;
    }
    // Expects a value already known to be a number, as Rows ensures. The limit of 1e7 also keeps
    // the narrowing to float finite.
    static float Finite(const engine::Json& v, const Reader& r, const std::string& where) {
        const double x = v.get<double>();
        if (!std::isfinite(x) || std::abs(x) > 1e7) r.Fail(where + " is not a usable number");
        return static_cast<float>(x);
    }

private:
    static const char* Kind(engine::Json::value_t type) {
        switch (type) {
            case engine::Json::value_t::array:
                return "a list";
            case engine::Json::value_t::string:
                return "a text";
            default:
                return "a whole number";
        }
    }
    const engine::Json& doc_;
    std::string what_;
};

}  // namespace

// Must run before the step consumes the pending pointer events. Every pointer event is kept, but
// keys and screen size only when they change.
void InputLog::Record(engine::World& world, float dt) {
    const std::size_t frame = dts_.size();
    dts_.push_back(dt);
    for (const engine::PointerEvent& e : world.state().Get<engine::PointerInput>().pending())
        pointer_.push_back({frame, e});
    const std::uint8_t held = world.state().Get<engine::KeyInput>().held;
    // No entry is written while no key has been held yet: held values 0, 0, 1, 1, 0 give only (2,
    // 1) and (4, 0).
    if (keys_.empty() ? held != 0 : keys_.back().held != held) keys_.push_back({frame, held});
    const engine::Screen& s = world.state().Get<engine::Screen>();
    // The first frame always gets an entry, so a replay sets the screen size before its first
    // step.
    if (screen_.empty() || screen_.back().width != s.width || screen_.back().height != s.height)
        screen_.push_back({frame, s.width, s.height});
}

// Returns false once the frames are used up, leaving `dt` and the world untouched. The cursors
// only move forward, so replaying again takes a fresh log.
bool InputLog::Play(engine::World& world, float& dt) {
    if (played_ >= dts_.size()) return false;
    const std::size_t frame = played_++;
    dt = dts_[frame];
    // Testing for equality works because entries are sorted by frame: one with an earlier frame
    // than the current would never match and would block those behind it.
    for (; nextScreen_ < screen_.size() && screen_[nextScreen_].frame == frame; ++nextScreen_) {
        engine::Screen& s = world.state().Get<engine::Screen>();
        s.width = screen_[nextScreen_].width;
        s.height = screen_[nextScreen_].height;
    }
    for (; nextKeys_ < keys_.size() && keys_[nextKeys_].frame == frame; ++nextKeys_)
        world.state().Get<engine::KeyInput>().held = keys_[nextKeys_].held;
    auto& pointer = world.state().Get<engine::PointerInput>();
    // Several events can share a frame; they are pushed in the order they were recorded.
    for (; nextPointer_ < pointer_.size() && pointer_[nextPointer_].frame == frame; ++nextPointer_)
        pointer.Push(pointer_[nextPointer_].event);
    return true;
}

std::string InputLog::ToJson() const {
    engine::OrderedJson doc;
    doc["flexrunReplay"] = kFormat;
    doc["build"] = build;
    doc["seed"] = seed;
    doc["day"] = day;
    engine::OrderedJson frames = engine::OrderedJson::array();
    // Runs of equal frame lengths become one row: 0.25, 0.25, 0.5 is written as [2, 0.25], [1,
    // 0.5]. Only exactly equal lengths are joined, so no step changes its length on replay.
    for (std::size_t i = 0; i < dts_.size();) {
        std::size_t j = i;
        while (j < dts_.size() && dts_[j] == dts_[i]) ++j;
        frames.push_back({j - i, dts_[i]});
        i = j;
    }
    doc["frames"] = std::move(frames);
    engine::OrderedJson pointer = engine::OrderedJson::array();
    for (const Pointer& p : pointer_)
        pointer.push_back({p.frame, static_cast<int>(p.event.type), p.event.pointerId,
                           p.event.position.x, p.event.position.y});
    doc["pointer"] = std::move(pointer);
    engine::OrderedJson keys = engine::OrderedJson::array();
    for (const Keys& k : keys_) keys.push_back({k.frame, k.held});
    doc["keys"] = std::move(keys);
    engine::OrderedJson screen = engine::OrderedJson::array();
    for (const ScreenSize& s : screen_) screen.push_back({s.frame, s.width, s.height});
    doc["screen"] = std::move(screen);
    doc["results"] = results;
    doc["storedDay"] = storedDay;
    // One row per line keeps the file small and readable in a diff.
    std::string out = "{";
    const char* sep = "\n";
    for (const auto& [key, value] : doc.items()) {
        out += sep;
        out += "\"" + key + "\": ";
        // Only a list of lists is split into rows; an empty list and the result texts stay on one
        // line.
        if (value.is_array() && !value.empty() && value[0].is_array()) {
            out += "[";
            const char* rowSep = "\n  ";
            for (const auto& row : value) {
                out += rowSep + row.dump();
                rowSep = ",\n  ";
            }
            out += "]";
        } else {
            out += value.dump();
        }
        sep = ",\n";
    }
    out += "\n}\n";
    return out;
}

// Throws ReplayError at the first problem and returns a log only when all of it has passed. The
// format number is checked before the other fields, so a replay of another format is reported as
// such and not as damaged.
InputLog InputLog::FromJson(const std::string& text, const std::string& what,
                            const std::string& expectedBuild) {
    // With exceptions turned off, a syntax error gives a discarded value, which the next test
    // turns into a ReplayError.
    engine::Json doc = engine::Json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object())
        throw ReplayError(what + " is not a replay (not a JSON object)");
    if (!doc.contains("flexrunReplay"))
        throw ReplayError(what + " is not a replay (no \"flexrunReplay\" format number)");
    const Reader r(doc, what);
    using T = engine::Json::value_t;
    const auto format = r.Field("flexrunReplay", T::number_integer).get<long long>();
    if (format != kFormat)
        throw ReplayError(what + " is a replay of format " + std::to_string(format) +
                          "; this build reads format " + std::to_string(kFormat));
    InputLog log;
    log.build = r.Field("build", T::string).get<std::string>();
    // The log holds inputs, not outcomes to impose, so the same result depends on the game
    // reacting in the same way.
    if (log.build != expectedBuild)
        throw ReplayError(what + " was recorded by FlexRun " + log.build + "; this is FlexRun " +
                          expectedBuild + ", which may play it differently");
    log.seed = static_cast<std::uint32_t>(
        Reader::Whole(r.Field("seed", T::number_integer), 0, UINT32_MAX, r, "\"seed\""));
    log.day = static_cast<std::int32_t>(
        Reader::Whole(r.Field("day", T::number_integer), 1, INT32_MAX, r, "\"day\""));
    constexpr long long kMaxFrames = 100'000'000;
    for (const auto& row : r.Rows("frames", 2)) {
        const auto count = Reader::Whole(row[0], 1, kMaxFrames, r, "a frame count");
        const float dt = Reader::Finite(row[1], r, "a frame length");
        // Tested after narrowing to float, so a tiny length that rounds to 0 is refused too.
        if (!(dt > 0.0f && dt <= 1.0f)) r.Fail("a frame length is outside 0 to 1 second");
        // Checked before the insert, so a short text with huge counts cannot make the list grow
        // past the limit. Exactly 100,000,000 frames still pass.
        if (log.dts_.size() + static_cast<std::size_t>(count) > kMaxFrames)
            r.Fail("it has more than " + std::to_string(kMaxFrames) + " frames");
        log.dts_.insert(log.dts_.end(), static_cast<std::size_t>(count), dt);
    }
    // With no frames the highest valid frame number is -1, so any pointer, key or screen entry is
    // refused; without entries the log loads and Play ends at once.
    const auto frames = static_cast<long long>(log.dts_.size());
    // Entries are by frame, in order, each within the recorded frames.
    const auto frameOf = [&](const engine::Json& v, std::size_t last, const char* name) {
        const auto f = static_cast<std::size_t>(
            Reader::Whole(v, 0, frames - 1, r, std::string("a frame number in \"") + name + "\""));
        // Equal numbers are allowed: 5, 5, 7 passes, while 5, 4 fails.
        if (f < last) r.Fail(std::string("\"") + name + "\" is out of frame order");
        return f;
    };
    std::size_t last = 0;
    for (const auto& row : r.Rows("pointer", 5)) {
        Pointer p{frameOf(row[0], last, "pointer"), {}};
        last = p.frame;
        // The range is checked before the cast, so no other number becomes an event type.
        p.event.type = static_cast<engine::PointerEventType>(
            Reader::Whole(row[1], 0, 2, r, "a pointer event's type"));
        p.event.pointerId =
            static_cast<int>(Reader::Whole(row[2], 0, 1000, r, "a pointer event's id"));
        p.event.position = {Reader::Finite(row[3], r, "a pointer position"),
                            Reader::Finite(row[4], r, "a pointer position")};
        log.pointer_.push_back(p);
    }
    // Each list has its own frame order, so the count starts over; otherwise keys could not begin
    // before the last pointer event.
    last = 0;
    for (const auto& row : r.Rows("keys", 2)) {
        Keys k{frameOf(row[0], last, "keys"), 0};
        last = k.frame;
        k.held = static_cast<std::uint8_t>(Reader::Whole(row[1], 0, 15, r, "a key state"));
        log.keys_.push_back(k);
    }
    last = 0;
    for (const auto& row : r.Rows("screen", 3)) {
        ScreenSize s{frameOf(row[0], last, "screen"), 0, 0};
        last = s.frame;
        // A minimum of 1 for both sides keeps a zero out of any width-to-height ratio.
        s.width = static_cast<int>(Reader::Whole(row[1], 1, 16384, r, "a screen width"));
        s.height = static_cast<int>(Reader::Whole(row[2], 1, 16384, r, "a screen height"));
        log.screen_.push_back(s);
    }
    for (const auto& line : r.Field("results", T::array)) {
        if (!line.is_string()) r.Fail("\"results\" holds something other than text");
        log.results.push_back(line.get<std::string>());
    }
    log.storedDay = static_cast<std::int32_t>(
        Reader::Whole(r.Field("storedDay", T::number_integer), 0, INT32_MAX, r, "\"storedDay\""));
    return log;
}

void InputLog::Save(const std::filesystem::path& file) const {
    // A bare file name has an empty parent path, for which create_directories would fail.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << ToJson();
    // Closing first flushes the buffer, so a write that fails only then is still caught by the
    // test below.
    out.close();
    if (!out) throw std::runtime_error("cannot write the replay " + file.string());
}

InputLog InputLog::Load(const std::filesystem::path& file, const std::string& expectedBuild) {
    std::error_code ec;
    // The error_code form does not throw, so a missing file is reported as a ReplayError like
    // other bad input.
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) throw ReplayError("cannot read the replay " + file.string() + ": " + ec.message());
    if (size > kMaxFileBytes)
        throw ReplayError(file.string() + " is too large for a replay (" + std::to_string(size) +
                          " bytes)");
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // A failed open shows on `in`. An empty file marks only `text` as failed, and FromJson then
    // refuses it as not being a JSON object.
    if (!in) throw ReplayError("cannot read the replay " + file.string());
    return FromJson(text.str(), file.string(), expectedBuild);
}

}  // namespace flexrun
