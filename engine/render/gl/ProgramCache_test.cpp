#include "engine/render/gl/ProgramCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/platform/FileBytes.h"
#include "engine/platform/Log.h"
#include "engine/platform/TempDir.h"

namespace engine::gl {
namespace {

ProgramCache::Binary Sample() {
    ProgramCache::Binary b;
    b.format = 0x8740;
    for (int i = 0; i < 300; ++i) b.bytes.push_back(static_cast<std::uint8_t>(i * 13));
    return b;
}

// A binary comes back only for the driver and the sources it was kept for.
TEST(ProgramCache, GivesABinaryBackOnlyForTheSameDriverAndSources) {
    TempDir dir;
    const ProgramCache cache(dir.path() / "programs", "Mesa llvmpipe 22.3");
    EXPECT_FALSE(cache.Find("vs", "fs").has_value()) << "nothing kept yet";
    cache.Store("vs", "fs", Sample());
    const auto found = cache.Find("vs", "fs");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->format, Sample().format);
    EXPECT_EQ(found->bytes, Sample().bytes);

    const ProgramCache otherDriver(dir.path() / "programs", "Mesa llvmpipe 23.0");
    EXPECT_FALSE(otherDriver.Find("vs", "fs").has_value());
    // The key's parts are kept apart: moving text from one source to the other is a miss.
    EXPECT_FALSE(cache.Find("vsf", "s").has_value());
    EXPECT_FALSE(cache.Find("vs", "fs2").has_value());
}

// A damaged or foreign file in the cache is a miss, never an error or the wrong binary.
TEST(ProgramCache, DamagedFilesAreMisses) {
    TempDir dir;
    const ProgramCache cache(dir.path(), "driver");
    cache.Store("vs", "fs", Sample());
    std::filesystem::path file;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) file = e.path();
    ASSERT_FALSE(file.empty());
    const auto good = *ReadFileBytes(file);
    const std::size_t keyAt = 8 + 4;  // past the magic and the key's length
    const struct {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> damage;
    } cases[] = {
        {"empty", [](auto& b) { b.clear(); }},
        {"only the magic", [](auto& b) { b.resize(8); }},
        {"cut in the key", [&](auto& b) { b.resize(keyAt + 3); }},
        {"cut in the binary", [](auto& b) { b.pop_back(); }},
        {"a byte too many", [](auto& b) { b.push_back(0); }},
        {"another magic", [](auto& b) { b[0] = 'X'; }},
        {"a key length past the end", [](auto& b) { b[8] = b[9] = b[10] = b[11] = 0xff; }},
        {"another key of the same length", [&](auto& b) { b[keyAt] ^= 1; }},
        {"a binary of no bytes",
         [&](auto& b) {
             b.resize(b.size() - 300 - 4);
             b.insert(b.end(), 4, 0);
         }},
        {"larger than any program", [](auto& b) { b.resize(ProgramCache::kMaxFileBytes + 1, 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto bytes = good;
        c.damage(bytes);
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        EXPECT_FALSE(cache.Find("vs", "fs").has_value());
    }
}

// A cache that cannot be written costs the compile only: nothing thrown, one line logged for
// all the programs, and no temporary file left behind.
TEST(ProgramCache, AFolderThatCannotBeWrittenIsLoggedOnceAndIgnored) {
    TempDir dir;
    const auto blocked = dir.path() / "file";
    std::ofstream(blocked) << "not a folder";
    const ProgramCache cache(blocked / "programs", "driver");
    LogCapture log;
    cache.Store("vs", "fs", Sample());
    cache.Store("vs2", "fs", Sample());
    EXPECT_FALSE(cache.Find("vs", "fs").has_value());
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.ContainsFragment("cannot keep compiled shaders"));

    const ProgramCache none({}, "driver");  // no folder: nothing is kept or looked for
    none.Store("vs", "fs", Sample());
    EXPECT_FALSE(none.Find("vs", "fs").has_value());
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path()))
        ++entries;
    EXPECT_EQ(entries, 1);
}

}  // namespace
}  // namespace engine::gl
