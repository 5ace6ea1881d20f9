/*
 * Checks how the data directory is chosen, created and bypassed in test runs. The fixture gives
 * each test its own ProcessState, so overrides do not leak between tests, while ScopedEnv changes
 * the real process environment and restores it when its scope ends.
 */
#include "engine/platform/DataDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>

#include "engine/platform/ProcessState.h"
#include "engine/platform/TempDir.h"

namespace engine {
namespace {

// Sets an environment variable for the scope of a test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copied, because the setenv below may invalidate the pointer getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    // Just the pointer is kept, so the name must outlive this object; the tests pass string
    // literals.
    const char* name_;
    // Empty when the variable was not set, which differs from set to "": the destructor then
    // unsets it again.
    std::optional<std::string> old_;
};

struct DataDirTest : testing::Test {
    ProcessState state;
    DataDirTest() { ProcessState::SetCurrent(&state); }
    // Runs before the member state is destroyed, so the current pointer does not dangle.
    ~DataDirTest() override { ProcessState::SetCurrent(nullptr); }
};

TEST_F(DataDirTest, OverrideThenXdgThenHome) {
    ScopedEnv home("HOME", "/home/player");
    {
        ScopedEnv xdg("XDG_DATA_HOME", "/xdg");
        EXPECT_EQ(DataDir::Resolve(), "/xdg/flexrun");
        DataDir::SetOverride("/elsewhere");
        EXPECT_EQ(DataDir::Resolve(), "/elsewhere");
        DataDir::SetOverride({});
    }
    ScopedEnv relative("XDG_DATA_HOME", "relative/path");  // invalid by the XDG rules: ignored
    EXPECT_EQ(DataDir::Resolve(), "/home/player/.local/share/flexrun");
    // The relative XDG_DATA_HOME is still in force here, so with HOME gone no source is left and
    // Resolve must throw.
    ScopedEnv noHome("HOME", nullptr);
    EXPECT_THROW(DataDir::Resolve(), DataDirError);
}

TEST_F(DataDirTest, EnsureCreatesTheDirectoryOrNamesWhyItCannot) {
    TempDir tmp;
    DataDir::SetOverride(tmp / "a" / "b");
    EXPECT_EQ(DataDir::Ensure(), tmp / "a" / "b");
    EXPECT_TRUE(std::filesystem::is_directory(tmp / "a" / "b"));

    // The temporary stream closes at the end of the statement, so the file is on disk before
    // Ensure tries to make a directory beneath it.
    std::ofstream(tmp / "file") << "x";
    const auto underFile = tmp / "file" / "flexrun";
    DataDir::SetOverride(underFile);
    try {
        DataDir::Ensure();
        FAIL() << "a directory under a file cannot be made";
    } catch (const DataDirError& e) {
        EXPECT_NE(std::string(e.what()).find(underFile.string()), std::string::npos) << e.what();
    }
}

TEST_F(DataDirTest, OnlyTestRunsWithoutADirectoryStayInMemory) {
    {
        ScopedEnv test("FLEXRUN_TEST", "1");
        EXPECT_TRUE(DataDir::InMemoryOnly());
        // Resolve and Ensure are not called, so this path need not exist.
        DataDir::SetOverride("/somewhere");
        EXPECT_FALSE(DataDir::InMemoryOnly());
        DataDir::SetOverride({});
    }
    ScopedEnv notTest("FLEXRUN_TEST", nullptr);
    EXPECT_FALSE(DataDir::InMemoryOnly());
}

}  // namespace
}  // namespace engine
