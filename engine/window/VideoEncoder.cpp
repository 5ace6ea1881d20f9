/*
 * Turns a sequence of equally sized RGBA frames into a video by piping them into a child ffmpeg
 * process. The constructor finds ffmpeg on PATH, starts it with the pipe's read end as its
 * standard input and sends its messages to a log beside the video. Write then feeds whole frames,
 * and Finish closes the pipe, which ffmpeg takes as the end of the video, and waits for its exit
 * status. When ffmpeg fails, the end of the log becomes part of the error's message.
 */
#include "engine/window/VideoEncoder.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/platform/Image.h"

extern char** environ;

namespace engine {
namespace {

std::string FfmpegPath() {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        // An empty PATH entry is skipped, so ffmpeg is not picked up from the current directory
        // through one.
        if (dir.empty()) continue;
        const std::string candidate = dir + "/ffmpeg";
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

// The last lines of ffmpeg's messages, to explain a failure.
std::string Tail(const std::string& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    std::string out;
    // Starts at the third line from the end: with 5 lines i runs from 2 to 4, and with 3 or fewer
    // it starts at 0.
    for (std::size_t i = lines.size() > 3 ? lines.size() - 3 : 0; i < lines.size(); ++i)
        out += "\n  " + lines[i];
    return out;
}

}  // namespace

bool VideoEncoder::Available() {
    return !FfmpegPath().empty();
}

VideoEncoder::VideoEncoder(const std::filesystem::path& file, int width, int height, int fps)
    : file_(file), width_(width), height_(height) {
    const std::string ffmpeg = FfmpegPath();
    if (ffmpeg.empty())
        throw VideoError(
            "making a video needs ffmpeg, which is not installed "
            "(apt-get install ffmpeg; ./run installs it when --video is given)");
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
    log_ = file.string() + ".ffmpeg.log";
    // fds[0] becomes ffmpeg's input and fds[1] stays here. The write end is marked close-on-exec
    // because a copy held inside ffmpeg would keep its input from ever ending, and Finish would
    // wait forever.
    int fds[2];
    if (::pipe(fds) != 0)
        throw VideoError(std::string("cannot start ffmpeg: ") + std::strerror(errno));
    ::fcntl(fds[1], F_SETFD, FD_CLOEXEC);
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const std::string rate = std::to_string(fps);
    // Even sizes for the H.264 encoder; yuv420p so that every player shows it.
    std::vector<std::string> args = {
        ffmpeg,       "-y",       "-loglevel", "error",
        "-f",         "rawvideo", "-pix_fmt",  "rgba",
        "-s",         size,       "-r",        rate,
        "-i",         "-",        "-vf",       "scale=trunc(iw/2)*2:trunc(ih/2)*2",
        "-pix_fmt",   "yuv420p",  "-movflags", "+faststart",
        file.string()};
    // posix_spawn wants a null-terminated array of mutable pointers. They point into args, which
    // must stay unchanged until the spawn is done.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in the child in this order, so the pipe is copied onto standard input before
    // its first descriptor is closed.
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log_.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, ffmpeg.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[0]);
    // posix_spawn returns the error number instead of setting errno. The destructor does not run
    // when a constructor throws, so the write end is closed by hand here.
    if (rc != 0) {
        ::close(fds[1]);
        throw VideoError("cannot start " + ffmpeg + ": " + std::strerror(rc));
    }
    pipe_ = fds[1];
    child_ = pid;
}

VideoEncoder::~VideoEncoder() {
    try {
        // An exception must not leave a destructor, hence the catch around it.
        if (child_ > 0) Finish();
    } catch (const VideoError&) {
    }
}

void VideoEncoder::Write(const Image& frame) {
    if (pipe_ < 0) throw VideoError("the video " + file_.string() + " is already finished");
    if (frame.width != width_ || frame.height != height_)
        throw VideoError("a frame of " + std::to_string(frame.width) + "x" +
                         std::to_string(frame.height) + " does not fit the video's " +
                         std::to_string(width_) + "x" + std::to_string(height_));
    // A closed pipe must be an error here, not a signal that ends the game.
    struct sigaction ignore {
    }, old{};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &old);
    const std::uint8_t* data = frame.rgba.data();
    std::size_t left = frame.rgba.size();
    // A pipe may take only part of a frame at a time, so the loop goes on from where the last
    // write stopped. It blocks while the pipe is full, which holds the caller to ffmpeg's pace.
    while (left > 0) {
        const ssize_t n = ::write(pipe_, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::sigaction(SIGPIPE, &old, nullptr);
            throw VideoError("ffmpeg stopped taking frames for " + file_.string() + ":" +
                             Tail(log_));
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    ::sigaction(SIGPIPE, &old, nullptr);
    ++frames_;
}

void VideoEncoder::Finish() {
    // The pipe must close before the wait: ffmpeg exits only after its input ends, so the other
    // order would leave both processes waiting.
    if (pipe_ >= 0) ::close(pipe_);
    pipe_ = -1;
    // A second call ends here, as does the destructor's check after an explicit Finish.
    if (child_ <= 0) return;
    int status = 0;
    while (::waitpid(child_, &status, 0) < 0 && errno == EINTR) {
    }
    // Cleared before the status is judged, so that a throw below does not make the destructor wait
    // for the same process again.
    child_ = -1;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw VideoError("ffmpeg could not write " + file_.string() + ":" + Tail(log_));
    // Reached only on success; after a failure the log stays beside the video. Failing to delete
    // it is not an error.
    std::error_code ignored;
    std::filesystem::remove(log_, ignored);
}

}  // namespace engine
