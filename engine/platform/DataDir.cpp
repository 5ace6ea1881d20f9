/*
 * Chooses the directory for saved data and prepares it for writing. Resolve picks the path from
 * the override or the environment on each call, and Ensure builds on it with the disk checks. The
 * override lives in the current ProcessState, so replacing that state also changes which override
 * applies.
 */
#include "engine/platform/DataDir.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#include "engine/platform/Platform.h"
#include "engine/platform/ProcessState.h"

namespace engine {
namespace {
struct DataDirState {
    std::filesystem::path override;
};

DataDirState& State() {
    return ProcessState::Current().Get<DataDirState>();
}

std::string Quoted(const std::filesystem::path& p) {
    return "'" + p.string() + "'";
}
}  // namespace

void DataDir::SetOverride(std::filesystem::path dir) {
    State().override = std::move(dir);
}

std::filesystem::path DataDir::Resolve() {
    const auto& override = State().override;
    if (!override.empty()) return override;
    // Only absolute values count: a relative XDG_DATA_HOME is invalid by the XDG rules.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return std::filesystem::path(xdg) / "flexrun";
    // Reached when XDG_DATA_HOME is unset, empty or relative; an empty HOME counts as unset, since
    // it would give a relative path.
    const char* home = std::getenv("HOME");
    if (!home || home[0] == '\0')
        throw DataDirError(
            "cannot find a data directory: neither XDG_DATA_HOME nor HOME is set (use "
            "--data-dir DIR)");
    return std::filesystem::path(home) / ".local" / "share" / "flexrun";
}

std::filesystem::path DataDir::Ensure() {
    const std::filesystem::path dir = Resolve();
    // With an error code the filesystem calls do not throw their own error for a failed operation,
    // so callers get a DataDirError that names the path.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec)
        throw DataDirError("cannot create the data directory " + Quoted(dir) + ": " + ec.message());
    if (!std::filesystem::is_directory(dir, ec))
        throw DataDirError("the data directory " + Quoted(dir) + " is not a directory");
    // Creating files in a directory takes search permission as well as write permission, hence
    // both flags.
    if (::access(dir.c_str(), W_OK | X_OK) != 0)
        throw DataDirError("the data directory " + Quoted(dir) +
                           " is not writable: " + std::strerror(errno));
    return dir;
}

bool DataDir::InMemoryOnly() {
    // The override is checked first, so a test run that names a directory does save to disk.
    if (!State().override.empty()) return false;
    return Platform::TestRun();
}

}  // namespace engine
