#include "engine/platform/FileBytes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/platform/TempDir.h"

namespace engine {
namespace {

// Every byte comes back as written, zero bytes and bytes above 127 included, for an empty
// file, a small one and one larger than a stream buffer.
TEST(FileBytes, ReadsEveryByteOfTheFile) {
    TempDir dir;
    std::string large(300'000, '\0');
    for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7 + i / 251);
    const struct {
        const char* name;
        std::string content;
    } cases[] = {
        {"empty", ""},
        {"small", std::string("a\0\r\n\xff", 5)},
        {"large", large},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = dir.path() / c.name;
        std::ofstream(file, std::ios::binary) << c.content;
        const auto bytes = ReadFileBytes(file);
        ASSERT_TRUE(bytes.has_value());
        EXPECT_EQ(std::string(bytes->begin(), bytes->end()), c.content);
        const auto text = ReadFileText(file);
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(*text, c.content);
    }
}

// A missing file and a folder give nothing (a folder would otherwise report a huge size).
TEST(FileBytes, MissingFilesAndFoldersGiveNothing) {
    TempDir dir;
    EXPECT_FALSE(ReadFileBytes(dir.path() / "missing.bin").has_value());
    EXPECT_FALSE(ReadFileText(dir.path() / "missing.json").has_value());
    EXPECT_FALSE(ReadFileBytes(dir.path()).has_value());
}

}  // namespace
}  // namespace engine
