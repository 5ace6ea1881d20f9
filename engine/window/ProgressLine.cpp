/*
 * Rewrites one terminal line in place: Show draws it and Clear wipes it, both going by one
 * process-wide record of whether it is up and when it was last drawn.
 */
#include "engine/window/ProgressLine.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>

namespace engine {
namespace {
struct State {
    bool shown = false;
    std::chrono::steady_clock::time_point last{};
};
State& Line() {
    static State state;  // the terminal is one per process
    return state;
}
}  // namespace

bool ProgressLine::Enabled() {
    static const bool tty = ::isatty(STDERR_FILENO) == 1;
    return tty;
}

void ProgressLine::Show(std::string_view text) {
    if (!Enabled()) return;
    State& s = Line();
    const auto now = std::chrono::steady_clock::now();
    // The first call after Clear draws at once, however recent the last one was.
    if (s.shown && now - s.last < std::chrono::milliseconds(250)) return;
    s.last = now;
    s.shown = true;
    // A string_view need not end in a null, so the length is passed along; the erase code removes
    // what a longer earlier text left behind.
    std::fprintf(stderr, "\r%.*s\033[K", static_cast<int>(text.size()), text.data());
    std::fflush(stderr);
}

void ProgressLine::Clear() {
    State& s = Line();
    if (!s.shown) return;
    s.shown = false;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
}

}  // namespace engine
