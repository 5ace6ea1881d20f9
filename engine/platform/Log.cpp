/*
 * Turns each log call into one line on stderr or an entry in the innermost live capture. The short
 * forms all end in Write, which checks the switch, then offers the line to a capture, and applies
 * the minimum level last. Switch and level live in the current ProcessState, while the active
 * capture is a plain global, so it stays in force when another state becomes current.
 */
#include "engine/platform/Log.h"

#include <cstdio>

#include "engine/platform/ProcessState.h"

namespace engine {
namespace {
struct LogSettings {
    bool enabled = true;
    LogLevel minimum = LogLevel::Info;
};
LogCapture* activeCapture = nullptr;
constexpr std::string_view kDefaultTag = "game";

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}
}  // namespace

namespace Log {
void Info(std::string_view message) { Write(LogLevel::Info, kDefaultTag, message); }
void Warning(std::string_view message) { Write(LogLevel::Warning, kDefaultTag, message); }
void Error(std::string_view message) { Write(LogLevel::Error, kDefaultTag, message); }
void Info(std::string_view tag, std::string_view message) { Write(LogLevel::Info, tag, message); }
void Warning(std::string_view tag, std::string_view message) {
    Write(LogLevel::Warning, tag, message);
}
void Error(std::string_view tag, std::string_view message) { Write(LogLevel::Error, tag, message); }

void Write(LogLevel level, std::string_view tag, std::string_view message) {
    // Comes before the capture, so with logging switched off captures receive nothing either.
    if (!Enabled()) return;
    if (activeCapture) {
        activeCapture->lines_.push_back({level, std::string(tag), std::string(message)});
        return;
    }
    // The enumerators rise with severity: a minimum of Warning drops Info and keeps Warning and
    // Error.
    if (level < ProcessState::Current().Get<LogSettings>().minimum) return;
    // A string_view need not end in a zero byte, so its length is passed as the precision.
    std::fprintf(stderr, "[%s] %.*s: %.*s\n", LevelName(level), static_cast<int>(tag.size()),
                 tag.data(), static_cast<int>(message.size()), message.data());
}

void SetEnabled(bool enabled) { ProcessState::Current().Get<LogSettings>().enabled = enabled; }
bool Enabled() { return ProcessState::Current().Get<LogSettings>().enabled; }
void SetMinimumLevel(LogLevel level) { ProcessState::Current().Get<LogSettings>().minimum = level; }
}  // namespace Log

// Captures form a stack through outer_ and must end in reverse order of creation; otherwise
// activeCapture would be set back to one already destroyed.
LogCapture::LogCapture() : outer_(activeCapture) { activeCapture = this; }
LogCapture::~LogCapture() { activeCapture = outer_; }

bool LogCapture::Contains(std::string_view message) const {
    for (const auto& line : lines_)
        if (line.message == message) return true;
    return false;
}

bool LogCapture::Contains(LogLevel level, std::string_view message) const {
    for (const auto& line : lines_)
        if (line.level == level && line.message == message) return true;
    return false;
}

bool LogCapture::ContainsFragment(std::string_view fragment) const {
    for (const auto& line : lines_)
        if (line.message.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace engine
