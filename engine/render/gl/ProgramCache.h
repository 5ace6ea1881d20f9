#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::gl {

// Linked GL programs kept on disk between launches. A later launch hands the driver the
// binary it made of the same sources instead of GLSL: no compiler runs at all, which on Mesa
// spares the compiler's own state (built at the first compile of a process and kept to its
// end: 6.8 MB) as well as the compile itself.
//
// One file per program, named by a hash of the driver's identity and the program's sources.
// The file holds that whole key, and a binary is only handed out for the very same key, so a
// hash collision or a file of another driver or build is a miss, never the wrong program. A
// damaged file is a miss too (the driver checks its own binaries as well and refuses a bad
// one; the renderer then compiles). A cache that cannot be read or written only costs the
// compile: a failure to store is logged once and never stops the game.
class ProgramCache {
public:
    struct Binary {
        std::uint32_t format = 0;  // the driver's binary format
        std::vector<std::uint8_t> bytes;
    };

    // The folder renderers made from now on keep their programs in; empty (the default) keeps
    // none, so tests and tools always compile.
    static void SetDirectory(std::filesystem::path dir);
    static std::filesystem::path Directory();
    // $XDG_CACHE_HOME/flexrun/programs (an absolute XDG_CACHE_HOME only), else
    // ~/.cache/flexrun/programs; empty when HOME is not set either, or in test runs
    // (FLEXRUN_TEST set), which must not touch the player's files.
    static std::filesystem::path DefaultDirectory();

    // `driver` names the driver and its version (the renderer's description: its renderer and
    // version strings): binaries are only valid for the driver that made them.
    ProgramCache(std::filesystem::path dir, std::string driver);

    std::optional<Binary> Find(std::string_view vertex, std::string_view fragment) const;
    // Written to a temporary file and renamed into place, so that a reader never sees half a
    // file. Creates the folder when it is missing.
    void Store(std::string_view vertex, std::string_view fragment, const Binary& binary) const;

    // A file larger than this is not a program of ours (the game's are 6 to 12 kB).
    static constexpr std::uintmax_t kMaxFileBytes = 4u << 20;

private:
    std::string Key(std::string_view vertex, std::string_view fragment) const;
    std::filesystem::path FileFor(const std::string& key) const;

    std::filesystem::path dir_;
    std::string driver_;
    mutable bool storeFailed_ = false;  // logged once
};

}  // namespace engine::gl
