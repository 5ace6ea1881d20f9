#pragma once

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace engine {

struct Image;

// A video file or its encoder that failed; the message says which and why.
struct VideoError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Encodes frames into a video file (H.264 in MP4, or whatever the file's extension asks of
// ffmpeg) by feeding raw RGBA frames to the ffmpeg command-line tool. ffmpeg is started
// directly, without a shell, so the file name is only ever a file name.
class VideoEncoder {
public:
    // Starts the encoder for frames of `width` x `height` at `fps` frames per second. Throws
    // VideoError when ffmpeg is not installed or cannot be started.
    VideoEncoder(const std::filesystem::path& file, int width, int height, int fps);
    // Closes the encoder if Finish was not called (a failure then goes unreported).
    ~VideoEncoder();
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    // Adds one frame; its size must be the encoder's. Throws VideoError when ffmpeg has gone.
    void Write(const Image& frame);
    // Ends the video and waits for ffmpeg; throws VideoError when it failed.
    void Finish();
    int frames() const { return frames_; }

    // Whether an ffmpeg command is on PATH.
    static bool Available();

private:
    std::filesystem::path file_;
    int width_;
    int height_;
    int frames_ = 0;
    int pipe_ = -1;    // ffmpeg's standard input
    int child_ = -1;   // its process id
    std::string log_;  // where ffmpeg's own messages go
};

}  // namespace engine
