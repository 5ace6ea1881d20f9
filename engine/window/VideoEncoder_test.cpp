/*
 * Checks the encoder against the real ffmpeg where there is one, and its error messages where
 * ffmpeg is missing or cannot write its output.
 */
#include "engine/window/VideoEncoder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/platform/Image.h"
#include "engine/platform/TempDir.h"

namespace engine {
namespace {

// A plain grey picture: every fourth byte is alpha and stays at 255, the other three take the
// shade.
Image Frame(int w, int h, std::uint8_t shade) {
    Image img(w, h);
    for (std::size_t i = 0; i < img.rgba.size(); ++i) img.rgba[i] = i % 4 == 3 ? 255 : shade;
    return img;
}

TEST(VideoEncoder, WithoutFfmpegSaysWhatToInstall) {
    TempDir empty;
    const char* old = std::getenv("PATH");
    // Copied into a string because setenv may invalidate the pointer getenv returned.
    const std::string saved = old ? old : "";
    // PATH now names one empty folder, so the search finds nothing and the constructor throws
    // before it starts a process.
    setenv("PATH", empty.path().c_str(), 1);
    try {
        VideoEncoder video(empty.path() / "v.mp4", 32, 32, 60);
        ADD_FAILURE() << "started without ffmpeg";
    } catch (const VideoError& e) {
        EXPECT_NE(std::string(e.what()).find("needs ffmpeg"), std::string::npos) << e.what();
    }
    setenv("PATH", saved.c_str(), 1);
}

TEST(VideoEncoder, EncodesFramesAndReportsFailures) {
    if (!VideoEncoder::Available()) GTEST_SKIP() << "ffmpeg is not installed";
    TempDir dir;
    {
        VideoEncoder video(dir.path() / "clip.mp4", 32, 32, 60);
        for (int i = 0; i < 4; ++i) video.Write(Frame(32, 32, static_cast<std::uint8_t>(i * 60)));
        // The size is checked before a byte is sent, so the refused frame neither damages the
        // stream nor counts: frames() is still 4 below.
        EXPECT_THROW(video.Write(Frame(16, 16, 0)), VideoError) << "a frame of another size";
        video.Finish();
        EXPECT_EQ(video.frames(), 4);
    }
    EXPECT_GT(std::filesystem::file_size(dir.path() / "clip.mp4"), 0u);

    // A folder where the file should go: ffmpeg fails, and that is not reported as success.
    std::filesystem::create_directories(dir.path() / "taken.mp4");
    VideoEncoder video(dir.path() / "taken.mp4", 32, 32, 60);
    try {
        // ffmpeg may be gone already during Write or only be found to have failed in Finish.
        // Either may throw, and both messages name the file.
        video.Write(Frame(32, 32, 0));
        video.Finish();
        ADD_FAILURE() << "a video that could not be written was reported as made";
    } catch (const VideoError& e) {
        EXPECT_NE(std::string(e.what()).find("taken.mp4"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace engine
