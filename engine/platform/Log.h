#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string tag;
    std::string message;
};

// The engine's debug log: one line per call to stderr, "[level] tag: message". Switched off
// as a whole in release builds by the game's start-up; the switch belongs to the current World.
namespace Log {
void Info(std::string_view message);
void Warning(std::string_view message);
void Error(std::string_view message);
void Info(std::string_view tag, std::string_view message);
void Warning(std::string_view tag, std::string_view message);
void Error(std::string_view tag, std::string_view message);
void Write(LogLevel level, std::string_view tag, std::string_view message);

void SetEnabled(bool enabled);
bool Enabled();
// Lines below this level are not printed (captures still receive them). Info by default; the
// command line raises it to Warning unless asked to be verbose.
void SetMinimumLevel(LogLevel level);
}  // namespace Log

// While alive, log lines are collected here instead of printed (tests read them back).
// Captures nest; the innermost one receives the lines.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return lines_; }
    // Whether some line's message equals `message` exactly (and has `level`, when given).
    bool Contains(std::string_view message) const;
    bool Contains(LogLevel level, std::string_view message) const;
    // Whether some line's message contains `fragment`.
    bool ContainsFragment(std::string_view fragment) const;
    void Clear() { lines_.clear(); }

private:
    friend void Log::Write(LogLevel, std::string_view, std::string_view);
    std::vector<LogLine> lines_;
    LogCapture* outer_;
};

}  // namespace engine
