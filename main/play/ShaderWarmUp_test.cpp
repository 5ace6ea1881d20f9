#include "main/play/ShaderWarmUp.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>

#include <gtest/gtest.h>

#include "engine/platform/TempDir.h"

namespace flexrun {
namespace {

// The warm-up draws every frame of its day offscreen, to the day's end (it throws when the day
// does not end), and leaves nothing in the player's data folder.
TEST(ShaderWarmUp, PlaysItsDayToTheEndDrawingOffscreenAndStoresNothing) {
    engine::TempDir home("flexrun-warm-up-test");
    const char* old = std::getenv("XDG_DATA_HOME");
    const std::string kept = old ? old : "";
    ::setenv("XDG_DATA_HOME", home.path().c_str(), 1);
    engine::RunReport report;
    std::string error;
    try {
        report = ShaderWarmUp::Run({270, 480}, true, false);
    } catch (const std::runtime_error& e) {
        error = e.what();
    }
    old ? ::setenv("XDG_DATA_HOME", kept.c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
    if (error.find("offscreen GL context") != std::string::npos) GTEST_SKIP() << error;
    ASSERT_EQ(error, "");
    EXPECT_NE(report.renderer, "null");
    EXPECT_GT(report.frames, 24);
    EXPECT_EQ(report.framesWritten, 0);
    EXPECT_TRUE(std::filesystem::is_empty(home.path()));
}

}  // namespace
}  // namespace flexrun
