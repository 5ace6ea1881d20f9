// A real day of the game, played through its own flow: the start scene's components open the
// title, a bot presses START, steers the runner with drags to the goal, takes the photo on the
// win screen and continues to the next day's title. Days 1, 18 and 1000, headless (null
// renderer, silent audio) and rendered offscreen at 540 x 960 and 1080 x 1920 on a two-thread
// software rasteriser (LP_NUM_THREADS=2, set here before any GL context exists).
//
// Every frame is timed on its own (World::Step, and for rendered runs until the GL has
// finished) and filed under the phase the game was in: title, load (the day's first frame,
// which opens the title, and the frame in which continue builds the next title), start (the
// frame in which START builds the stage and first draws it), running, gate pass, obstacle hit,
// goal, win, photo.
// Per phase the table gives the median, p95, p99 and maximum frame time, the largest main-thread CPU
// time of a frame (which tells a frame that waited for a busy machine from one that worked), the
// median of the main thread's user-space instructions per frame (perf_event_open; "n/a" where
// not permitted) and the C++ allocations per frame (the counting operator new below), their
// mean and their maximum; for rendered runs, the least and the median share of the screen's
// resolution the automatic scale drew the scene at. Memory is the peak resident
// set during the day above the process with a bare GL context of the same size (headless: above
// the process before the start scene was built), with what grew by kind of mapping: anonymous
// data (the heap, the GL driver's buffers and textures), compiled code and file pages (the
// libraries' code as it is first run; the cold start, which runs first, pays for most of it).
//
// Also: the cold start to the first frame on which START takes a tap (a first and a later
// launch, each in a new process, the first launch after the shader warm-up that `./run play`
// runs after a build, and starts again in the running one), and the resident memory after each
// of ten days in a row in one World, headless and at 540 x 960.
//
// Each benchmark plays its day kDayRuns times, in an order shuffled among all the runs of the
// benchmark (the library's random interleaving, on unless the command line says otherwise), so
// that a burst of load on a shared machine spoils one run of a day rather than all of them. The
// figures of each run are counters in the JSON output (with the library's aggregates); the
// text table beside it (the --benchmark_out file with .txt) records the host and, per phase,
// the median over the runs of each figure, with the lowest and the highest of the runs'
// maxima beside it.
#include <benchmark/benchmark.h>
#include <linux/perf_event.h>
#include <malloc.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/DataManager.h"
#include "app/LocalData.h"
#include "app/startup/AnalyticsListener.h"
#include "app/startup/Main.h"
#include "engine/audio/AudioDevice.h"
#include "engine/loop/World.h"
#include "engine/render/Screen.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/platform/AllocationCounter.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderScale.h"
#include "engine/render/gl/ProgramCache.h"
#include "engine/render/gl/RenderSurface.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/runner/RunnerView.h"
#include "game/stage/ControllerView.h"
#include "game/stage/StageView.h"
#include "game/stage/effects/EffectManager.h"
#include "main/play/ShaderWarmUp.h"
#include "screens/title/TitleScreenView.h"
#include "screens/win/WinUIView.h"

namespace {

using Project::Game::Runner::RunnerView;
using Project::Game::Stage::View::StageView;
using Project::Screens::TitleScreen::View::TitleScreenView;
using Project::Screens::WinUI::View::WinUIView;

constexpr float kFrameDt = 1.0f / 60.0f;
constexpr float kPause = 0.6f;        // game seconds between the bot's presses
constexpr float kLookAtPhoto = 2.5f;  // from the photo button to continue
constexpr int kDayRuns = 3;           // runs of each day, summed up by their medians
constexpr int kMaxFrames = 60 * 120;  // a day that has not ended after two minutes is a fault

// ---- Host and process figures.

std::string CpuModel() {
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("model name", 0) == 0) {
            const auto colon = line.find(':');
            if (colon != std::string::npos)
                return line.substr(line.find_first_not_of(' ', colon + 1));
        }
    return "unknown";
}

std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    double a = 0, b = 0, c = 0;
    in >> a >> b >> c;
    std::ostringstream out;
    out << std::fixed << std::setprecision(2) << a << " " << b << " " << c;
    return out.str();
}

// A field of /proc/self/status in kB ("VmRSS", "VmHWM"), or -1.
long StatusKb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::size_t n = std::strlen(field);
    while (std::getline(in, line))
        if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':')
            return std::strtol(line.c_str() + n + 1, nullptr, 10);
    return -1;
}

// Resets the peak resident set to the current one; false where the kernel refuses.
bool ResetPeakRss() {
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
    out.flush();
    return static_cast<bool>(out);
}

// The resident set by kind of mapping, in kB (/proc/self/smaps): anonymous data (the C++
// heap, malloc's arenas and the GL driver's buffers, textures and render targets), anonymous
// code (the software rasteriser's compiled shaders) and file-backed pages (libraries, mapped
// files); `heapInUse` is what malloc has handed out and not taken back (mallinfo2).
struct ResidentKinds {
    long data = 0, code = 0, files = 0;
    long heapInUse = 0;

    static ResidentKinds Read() {
        ResidentKinds k;
        std::ifstream in("/proc/self/smaps");
        std::string line;
        long* kind = nullptr;
        while (std::getline(in, line)) {
            // A mapping's header: "start-end perms offset dev inode [path]".
            const auto dash = line.find('-');
            if (dash != std::string::npos && dash > 0 &&
                std::isxdigit(static_cast<unsigned char>(line[0])) &&
                line.find(' ') > dash) {
                std::istringstream head(line);
                std::string range, perms, offset, dev, inode, path;
                head >> range >> perms >> offset >> dev >> inode;
                std::getline(head, path);
                const bool anonymous = inode == "0";
                kind = !anonymous ? &k.files : perms.find('x') != std::string::npos ? &k.code
                                                                                      : &k.data;
            } else if (kind && line.rfind("Rss:", 0) == 0) {
                *kind += std::strtol(line.c_str() + 4, nullptr, 10);
            }
        }
        k.heapInUse = static_cast<long>(mallinfo2().uordblks / 1024);
        return k;
    }
};

// The peak resident set since Start above the resident set at Start. Where the kernel's peak
// cannot be reset, the peak is the largest of the samples taken after every frame. The kinds
// are read at the start and at the largest sample (whenever a sample passes the last reading
// by half a megabyte), so the peak can be told apart by what grew.
class MemoryWatch {
public:
    void Start() {
        malloc_trim(0);
        resettable_ = ResetPeakRss();
        base_ = StatusKb("VmRSS");
        sampledPeak_ = base_;
        baseKinds_ = ResidentKinds::Read();
        peakKinds_ = baseKinds_;
        kindsAt_ = base_;
    }
    void Sample() {
        const long rss = StatusKb("VmRSS");
        sampledPeak_ = std::max(sampledPeak_, rss);
        if (rss > kindsAt_ + 512) {
            peakKinds_ = ResidentKinds::Read();
            kindsAt_ = rss;
        }
    }
    double PeakAboveBaseMb() const {
        long peak = sampledPeak_;
        if (resettable_) peak = std::max(peak, StatusKb("VmHWM"));
        return static_cast<double>(peak - base_) / 1024.0;
    }
    // Growth of each kind from the start to the largest sample, in kB.
    ResidentKinds GrowthKb() const {
        return {peakKinds_.data - baseKinds_.data, peakKinds_.code - baseKinds_.code,
                peakKinds_.files - baseKinds_.files, peakKinds_.heapInUse - baseKinds_.heapInUse};
    }

private:
    bool resettable_ = false;
    long base_ = 0;
    long sampledPeak_ = 0;
    long kindsAt_ = 0;
    ResidentKinds baseKinds_, peakKinds_;
};

double ThreadCpuMicros() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}

// User-space instructions retired by this thread, where perf events are permitted.
class InstructionCounter {
public:
    InstructionCounter() {
        perf_event_attr attr{};
        attr.type = PERF_TYPE_HARDWARE;
        attr.size = sizeof(attr);
        attr.config = PERF_COUNT_HW_INSTRUCTIONS;
        attr.exclude_kernel = 1;
        attr.exclude_hv = 1;
        fd_ = static_cast<int>(syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
        if (fd_ >= 0) ioctl(fd_, PERF_EVENT_IOC_ENABLE, 0);
    }
    ~InstructionCounter() {
        if (fd_ >= 0) close(fd_);
    }
    InstructionCounter(const InstructionCounter&) = delete;
    InstructionCounter& operator=(const InstructionCounter&) = delete;

    bool available() const { return fd_ >= 0; }
    std::uint64_t Read() const {
        std::uint64_t value = 0;
        if (fd_ < 0 || read(fd_, &value, sizeof value) != sizeof value) return 0;
        return value;
    }

private:
    int fd_ = -1;
};

// ---- Phases and their figures.

enum class Phase { Title, Load, Start, Running, GatePass, Hit, Goal, Win, Photo, Count };
constexpr std::array<const char*, static_cast<int>(Phase::Count)> kPhaseNames = {
    "title", "load", "start", "running", "gate pass", "obstacle hit", "goal", "win", "photo"};
constexpr std::array<const char*, static_cast<int>(Phase::Count)> kPhaseKeys = {
    "title", "load", "start", "running", "gate", "hit", "goal", "win", "photo"};

struct Frame {
    double micros;
    double cpuMicros;  // the main thread's CPU time: without the time it waited to be scheduled
    std::uint64_t instructions;
    std::uint64_t allocations;
    float sceneScale;  // the scene's share of the screen's resolution after the frame; 0 headless
};

struct PhaseFigures {
    int frames = 0;
    double medianUs = 0, p95Us = 0, p99Us = 0, maxUs = 0;
    double cpuMaxUs = 0;
    double instructions = -1;  // median per frame; -1 where not counted
    double allocationsMean = 0;
    std::uint64_t allocationsMax = 0;
    double scaleMin = 0, scaleMedian = 0;  // the scene's scale; 0 headless
};

double Percentile(std::vector<double> values, double q) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const double rank = q * static_cast<double>(values.size() - 1);
    const auto lo = static_cast<std::size_t>(std::floor(rank));
    const std::size_t hi = std::min(lo + 1, values.size() - 1);
    return values[lo] + (values[hi] - values[lo]) * (rank - static_cast<double>(lo));
}

PhaseFigures Summarise(const std::vector<Frame>& frames, bool withInstructions) {
    PhaseFigures f;
    f.frames = static_cast<int>(frames.size());
    if (frames.empty()) return f;
    std::vector<double> times, instructions, scales;
    double allocations = 0;
    for (const Frame& fr : frames) {
        times.push_back(fr.micros);
        scales.push_back(fr.sceneScale);
        instructions.push_back(static_cast<double>(fr.instructions));
        allocations += static_cast<double>(fr.allocations);
        f.allocationsMax = std::max(f.allocationsMax, fr.allocations);
        f.cpuMaxUs = std::max(f.cpuMaxUs, fr.cpuMicros);
    }
    f.medianUs = Percentile(times, 0.5);
    f.p95Us = Percentile(times, 0.95);
    f.p99Us = Percentile(times, 0.99);
    f.maxUs = *std::max_element(times.begin(), times.end());
    if (withInstructions) f.instructions = Percentile(instructions, 0.5);
    f.allocationsMean = allocations / static_cast<double>(frames.size());
    f.scaleMin = *std::min_element(scales.begin(), scales.end());
    f.scaleMedian = Percentile(scales, 0.5);
    return f;
}

struct DayResult {
    std::string name;
    int day = 0, width = 0;  // width 0: headless
    std::array<PhaseFigures, static_cast<int>(Phase::Count)> phases;
    double peakAboveBaseMb = 0;
    ResidentKinds peakGrowthKb;  // by kind, at the largest sample
    std::string baseline;
    std::string renderer;
};

std::vector<DayResult>& Results() {
    static std::vector<DayResult> results;
    return results;
}

// One day's runs summed up: per phase the median over the runs of each figure, and the lowest
// and highest of the runs' maxima. Runs in which a phase had no frames do not count for it.
struct DaySummary {
    DayResult median;
    int runs = 0;
    std::array<double, static_cast<int>(Phase::Count)> maxLowUs{}, maxHighUs{};
};

DaySummary SummariseRuns(const std::vector<const DayResult*>& runs) {
    DaySummary out;
    out.runs = static_cast<int>(runs.size());
    out.median = *runs.front();
    const auto median = [&](auto figure) {
        std::vector<double> values;
        for (const DayResult* r : runs) values.push_back(static_cast<double>(figure(*r)));
        return Percentile(std::move(values), 0.5);
    };
    out.median.peakAboveBaseMb = median([](const DayResult& r) { return r.peakAboveBaseMb; });
    ResidentKinds& g = out.median.peakGrowthKb;
    g.data = std::lround(median([](const DayResult& r) { return r.peakGrowthKb.data; }));
    g.code = std::lround(median([](const DayResult& r) { return r.peakGrowthKb.code; }));
    g.files = std::lround(median([](const DayResult& r) { return r.peakGrowthKb.files; }));
    g.heapInUse = std::lround(median([](const DayResult& r) { return r.peakGrowthKb.heapInUse; }));
    for (std::size_t i = 0; i < out.median.phases.size(); ++i) {
        std::vector<const PhaseFigures*> seen;
        for (const DayResult* r : runs)
            if (r->phases[i].frames > 0) seen.push_back(&r->phases[i]);
        if (seen.empty()) continue;
        const auto of = [&](auto figure) {
            std::vector<double> values;
            for (const PhaseFigures* f : seen) values.push_back(static_cast<double>(figure(*f)));
            return Percentile(std::move(values), 0.5);
        };
        PhaseFigures& m = out.median.phases[i];
        m.frames = static_cast<int>(std::lround(of([](const PhaseFigures& f) { return f.frames; })));
        m.medianUs = of([](const PhaseFigures& f) { return f.medianUs; });
        m.p95Us = of([](const PhaseFigures& f) { return f.p95Us; });
        m.p99Us = of([](const PhaseFigures& f) { return f.p99Us; });
        m.maxUs = of([](const PhaseFigures& f) { return f.maxUs; });
        m.cpuMaxUs = of([](const PhaseFigures& f) { return f.cpuMaxUs; });
        m.instructions = of([](const PhaseFigures& f) { return f.instructions; });
        m.allocationsMean = of([](const PhaseFigures& f) { return f.allocationsMean; });
        m.allocationsMax = static_cast<std::uint64_t>(
            std::llround(of([](const PhaseFigures& f) { return f.allocationsMax; })));
        m.scaleMin = of([](const PhaseFigures& f) { return f.scaleMin; });
        m.scaleMedian = of([](const PhaseFigures& f) { return f.scaleMedian; });
        out.maxLowUs[i] = out.maxHighUs[i] = seen.front()->maxUs;
        for (const PhaseFigures* f : seen) {
            out.maxLowUs[i] = std::min(out.maxLowUs[i], f->maxUs);
            out.maxHighUs[i] = std::max(out.maxHighUs[i], f->maxUs);
        }
    }
    return out;
}

// The runs of each day, headless first, then by size and day.
std::vector<DaySummary> SummariseDays() {
    std::vector<const DayResult*> sorted;
    for (const DayResult& r : Results()) sorted.push_back(&r);
    std::stable_sort(sorted.begin(), sorted.end(), [](const DayResult* a, const DayResult* b) {
        return std::pair(a->width, a->day) < std::pair(b->width, b->day);
    });
    std::vector<DaySummary> days;
    for (std::size_t i = 0; i < sorted.size();) {
        std::size_t j = i;
        std::vector<const DayResult*> runs;
        while (j < sorted.size() && sorted[j]->name == sorted[i]->name) runs.push_back(sorted[j++]);
        days.push_back(SummariseRuns(runs));
        i = j;
    }
    return days;
}

// Resident memory after each of several days played one after another in one process.
struct DaysInARow {
    int firstDay = 0;
    glm::ivec2 size{0, 0};  // 0 x 0: headless
    std::vector<double> residentMb;
};

std::vector<DaysInARow>& RowResults() {
    static std::vector<DaysInARow> results;
    return results;
}

// ---- The bot: decides between frames what a finger does in the next one. Its press or drag
// is delivered in the frame's input phase, where a real touch arrives, so the work a press
// sets off (building the stage, the next title) is timed in the frame that handles it.

class DayPlayer {
public:
    explicit DayPlayer(engine::World& world) : world_(world) {
        hook_ = world.AddHook(engine::World::Phase::Input, [this] { Deliver(); });
    }
    ~DayPlayer() { world_.RemoveHook(hook_); }
    DayPlayer(const DayPlayer&) = delete;
    DayPlayer& operator=(const DayPlayer&) = delete;

    bool finished() const { return finished_; }

    // Looks at the game after a frame: returns the phase that frame belonged to and plans the
    // next frame's press or drag.
    Phase Observe() {
        engine::Scene& scene = world_.scene();
        const bool pressed = pressed_;
        pressed_ = false;
        wait_ -= kFrameDt;
        // Scene searches only where a screen can have appeared, so that the bot's looking does
        // not slow the run: the stage after START, the win screen at the goal, the title at the
        // start and after continue.
        const bool atGoal = stage_ && stage_->runner && stage_->runner->ReachGoal.Value();
        if (!win_ && (atGoal || (started_ && !stage_))) win_ = scene.FindObjectOfType<WinUIView>();
        if (!stage_ && started_ && !win_) stage_ = scene.FindObjectOfType<StageView>();
        if (!title_ && (!started_ || continued_))
            title_ = scene.FindObjectOfType<TitleScreenView>();

        if (continued_ && title_) finished_ = true;
        // The first frame starts the game (the title opens); START and continue build the stage
        // and the next title.
        if (pressed && !continued_) return Phase::Start;
        if (pressed || ++frames_ == 1) return Phase::Load;
        if (win_) {
            PlanWin();
            return photoTaken_ ? Phase::Photo : Phase::Win;
        }
        if (stage_ && stage_->runner) {
            const RunnerView& runner = *stage_->runner;
            Phase phase = Phase::Running;
            if (runner.ReachGoal.Value())
                phase = Phase::Goal;
            else if (runner.RecoverTime() > lastRecover_ + 1e-4f)
                phase = Phase::GatePass;
            else if (runner.CurSpeed() < lastSpeed_ - 0.5f)
                phase = Phase::Hit;
            lastRecover_ = runner.RecoverTime();
            lastSpeed_ = runner.CurSpeed();
            if (!runner.ReachGoal.Value()) PlanDrag();
            return phase;
        }
        if (title_) {
            if (!started_ && wait_ <= 0 && title_->startBtn()) {
                started_ = true;
                Press(title_->startBtn(), true);
            }
            return Phase::Title;
        }
        return Phase::Load;
    }

private:
    void PlanWin() {
        if (wait_ > 0) return;
        if (!photoTaken_ && win_->captureBtn &&
            win_->captureBtn->gameObject().activeInHierarchy()) {
            photoTaken_ = true;
            wait_ = kLookAtPhoto;
            Press(win_->captureBtn, false);
        } else if (photoTaken_ && win_->contBtn &&
                   win_->contBtn->gameObject().activeInHierarchy() && win_->heartCount &&
                   win_->heartCount->text == std::to_string(win_->heartTarget())) {
            continued_ = true;
            title_ = nullptr;
            Press(win_->contBtn, true);
        }
    }

    // A slow weave across the whole road, as a finger sweeping left and right.
    void PlanDrag() {
        phase_ += kFrameDt;
        drag_ = 9.0f * std::sin(phase_ * 1.7f) + (phase_ < 0.1f ? 2.0f : 0.0f);
    }

    // `loads`: the press builds the stage or the next title.
    void Press(engine::ui::Button* button, bool loads) {
        button_ = engine::Ref<engine::ui::Button>(button);
        loads_ = loads;
        wait_ = std::max(wait_, kPause);
    }

    void Deliver() {
        if (button_) {
            engine::Ref<engine::ui::Button> button = button_;
            button_ = nullptr;
            pressed_ = loads_;
            button->Click();
            return;
        }
        if (drag_ && stage_ && stage_->controllerView) stage_->controllerView->Drag.OnNext(*drag_);
        drag_.reset();
    }

    engine::World& world_;
    engine::World::HookId hook_ = 0;
    engine::Ref<TitleScreenView> title_;
    engine::Ref<StageView> stage_;
    engine::Ref<WinUIView> win_;
    engine::Ref<engine::ui::Button> button_;
    std::optional<float> drag_;
    float wait_ = kPause;
    float phase_ = 0.0f;
    float lastRecover_ = 0.0f;
    float lastSpeed_ = 0.0f;
    int frames_ = 0;
    bool loads_ = false;
    bool pressed_ = false;
    bool started_ = false;
    bool photoTaken_ = false;
    bool continued_ = false;
    bool finished_ = false;
};

// The start scene as the game lays it out.
void BuildStartScene() {
    engine::GameObject::Create("Main")->AddComponent<Project::Main>();
    engine::GameObject::Create("AnalyticsListener")->AddComponent<Project::AnalyticsListener>();
    EffectManager::Create(nullptr);
}

// Headless runs have no surface: the screen the UI lays out for is a phone's, as the game's own
// headless runs do.
void UsePhoneScreen(engine::World& world) {
    engine::Screen& screen = world.state().Get<engine::Screen>();
    screen.width = 540;
    screen.height = 960;
}

void SetStoredDay(int day) {
    using Store = Project::DataManager<Project::LocalData>;
    Store::StartRealMode();
    Store::Data().stage = day;
    Store::Save();
}

void ReportCounters(benchmark::State& state, const DayResult& r, bool withInstructions) {
    for (int i = 0; i < static_cast<int>(Phase::Count); ++i) {
        const PhaseFigures& f = r.phases[i];
        if (f.frames == 0) continue;
        const std::string k = kPhaseKeys[i];
        state.counters[k + "_frames"] = f.frames;
        state.counters[k + "_median_us"] = f.medianUs;
        state.counters[k + "_p95_us"] = f.p95Us;
        state.counters[k + "_p99_us"] = f.p99Us;
        state.counters[k + "_max_us"] = f.maxUs;
        state.counters[k + "_cpu_max_us"] = f.cpuMaxUs;
        if (withInstructions) state.counters[k + "_instructions"] = f.instructions;
        state.counters[k + "_allocs_mean"] = f.allocationsMean;
        state.counters[k + "_allocs_max"] = static_cast<double>(f.allocationsMax);
        if (f.scaleMedian > 0) state.counters[k + "_scale_median"] = f.scaleMedian;
    }
    state.counters["peak_rss_above_base_mb"] = r.peakAboveBaseMb;
    const ResidentKinds& g = r.peakGrowthKb;
    state.counters["peak_data_mb"] = static_cast<double>(g.data) / 1024.0;
    state.counters["peak_code_mb"] = static_cast<double>(g.code) / 1024.0;
    state.counters["peak_files_mb"] = static_cast<double>(g.files) / 1024.0;
    state.counters["peak_heap_in_use_mb"] = static_cast<double>(g.heapInUse) / 1024.0;
}

// An offscreen surface drawn as the game draws by default (the scene at the automatic internal
// scale); nullptr, with the benchmark marked skipped, when there is no GL context.
std::unique_ptr<engine::OffscreenSurface> RenderedSurface(engine::World& world, glm::ivec2 size,
                                                          benchmark::State& state) {
    std::string why;
    auto surface = engine::OffscreenSurface::Create(world, size, &why);
    if (!surface) {
        state.SkipWithError(("no offscreen GL context: " + why).c_str());
        return nullptr;
    }
    surface->renderer().SetRenderScale(engine::RenderScale::Automatic());
    return surface;
}

// Plays one day; range(0) is the day, range(1) and range(2) the size (0 x 0: headless).
void BM_Day(benchmark::State& state) {
    const int day = static_cast<int>(state.range(0));
    const glm::ivec2 size{static_cast<int>(state.range(1)), static_cast<int>(state.range(2))};
    const bool rendered = size.x > 0;
    for (auto _ : state) {
        DayResult result;
        MemoryWatch memory;
        engine::World world;
        engine::AudioDevice::Configure(engine::AudioOutput::Silent);
        std::unique_ptr<engine::OffscreenSurface> surface;
        if (rendered) {
            surface = RenderedSurface(world, size, state);
            if (!surface) return;
            for (int i = 0; i < 3; ++i) world.Step(kFrameDt);
            surface->renderer().Finish();
            result.renderer = surface->renderer().description();
            result.baseline = "a bare GL context of the same size";
        } else {
            UsePhoneScreen(world);
            result.renderer = "null";
            result.baseline = "the process before the start scene";
        }
        memory.Start();
        SetStoredDay(day);
        BuildStartScene();

        InstructionCounter counter;
        std::array<std::vector<Frame>, static_cast<int>(Phase::Count)> frames;
        DayPlayer player(world);
        using Clock = std::chrono::steady_clock;
        int n = 0;
        while (!player.finished() && n++ < kMaxFrames) {
            const std::uint64_t allocs0 = engine::AllocationCount();
            const std::uint64_t instr0 = counter.Read();
            const double cpu0 = ThreadCpuMicros();
            const auto t0 = Clock::now();
            world.Step(kFrameDt);
            if (surface) surface->renderer().Finish();
            const auto t1 = Clock::now();
            const double cpu1 = ThreadCpuMicros();
            const std::uint64_t instr1 = counter.Read();
            const std::uint64_t allocs1 = engine::AllocationCount();
            memory.Sample();
            const Phase phase = player.Observe();
            frames[static_cast<int>(phase)].push_back(
                {std::chrono::duration<double, std::micro>(t1 - t0).count(), cpu1 - cpu0,
                 instr1 - instr0, allocs1 - allocs0,
                 surface ? surface->renderer().renderScale().value() : 0.0f});
        }
        if (!player.finished()) {
            state.SkipWithError("the day did not end within two minutes of game time");
            return;
        }
        for (int i = 0; i < static_cast<int>(Phase::Count); ++i)
            result.phases[i] = Summarise(frames[i], counter.available());
        result.peakAboveBaseMb = memory.PeakAboveBaseMb();
        result.peakGrowthKb = memory.GrowthKb();
        result.day = day;
        result.width = size.x;
        result.name = (rendered ? std::to_string(size.x) + "x" + std::to_string(size.y)
                                : std::string("headless")) +
                      " day " + std::to_string(day);
        ReportCounters(state, result, counter.available());
        state.SetLabel(result.renderer);
        Results().push_back(std::move(result));
    }
}

// Ten days in a row in one World, from day 1, headless and rendered at 540 x 960 (range(0) and
// range(1): the size, 0 x 0 for headless): whatever a day leaves behind (pooled effects, cached
// assets, GPU copies, saved records) must not grow from one day to the next.
void BM_TenDays(benchmark::State& state) {
    constexpr int kDays = 10;
    const glm::ivec2 size{static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
    for (auto _ : state) {
        engine::World world;
        engine::AudioDevice::Configure(engine::AudioOutput::Silent);
        std::unique_ptr<engine::OffscreenSurface> surface;
        if (size.x > 0) {
            surface = RenderedSurface(world, size, state);
            if (!surface) return;
        } else {
            UsePhoneScreen(world);
        }
        SetStoredDay(1);
        BuildStartScene();
        DaysInARow row{1, size, {}};
        int frames = 0;
        for (int day = 0; day < kDays; ++day) {
            DayPlayer player(world);
            int n = 0;
            while (!player.finished() && n++ < kMaxFrames) {
                ++frames;
                world.Step(kFrameDt);
                if (surface) surface->renderer().Finish();
                player.Observe();
            }
            if (!player.finished()) {
                state.SkipWithError("a day did not end within two minutes of game time");
                return;
            }
            malloc_trim(0);
            row.residentMb.push_back(static_cast<double>(StatusKb("VmRSS")) / 1024.0);
        }
        state.counters["frames"] = frames;
        state.counters["stored_day"] = Project::DataManager<Project::LocalData>::Data().stage;
        state.counters["resident_day1_mb"] = row.residentMb.front();
        state.counters["resident_day10_mb"] = row.residentMb.back();
        state.counters["growth_day2_to_day10_mb"] = row.residentMb.back() - row.residentMb[1];
        RowResults().push_back(std::move(row));
    }
}


// Cold start at 540 x 960: from before the World, the GL context and the start scene exist to
// the end of the first frame after which the title's START button takes a tap (active and
// interactable; its pop-in still runs), and to the end of the frame that finishes the pop-in
// (frames run back to back here, so that time is the work, not the 0.3 s of the tween).
struct ColdStart {
    bool ok = false;
    double interactiveMs = 0, poppedInMs = 0;
    double contextMs = 0;  // of which making the GL context (in a new process: loading the driver)
    int interactiveFrame = 0, poppedInFrame = 0;
};

ColdStart StartOnce(std::string* why) {
    using Clock = std::chrono::steady_clock;
    const glm::ivec2 size{540, 960};
    ColdStart result;
    const auto t0 = Clock::now();
    Clock::duration looking{};  // the bot's scene searches, left out of the figures
    engine::World world;
    engine::AudioDevice::Configure(engine::AudioOutput::Silent);
    auto surface = engine::OffscreenSurface::Create(world, size, why);
    if (!surface) return result;
    surface->renderer().SetRenderScale(engine::RenderScale::Automatic());
    result.contextMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    SetStoredDay(18);  // the stored record, as a returning player has it
    BuildStartScene();
    bool interactive = false;
    for (int frame = 1; frame <= 120 && !result.ok; ++frame) {
        world.Step(kFrameDt);
        surface->renderer().Finish();
        const auto t1 = Clock::now();
        const auto* title = world.scene().FindObjectOfType<TitleScreenView>();
        const engine::ui::Button* start = title ? title->startBtn() : nullptr;
        const double ms = std::chrono::duration<double, std::milli>(t1 - t0 - looking).count();
        if (start && start->IsInteractable()) {
            if (!interactive) {
                interactive = true;
                result.interactiveMs = ms;
                result.interactiveFrame = frame;
            }
            if (start->transform().localScale().x >= 1.0f - 1e-4f) {
                result.ok = true;
                result.poppedInMs = ms;
                result.poppedInFrame = frame;
            }
        }
        looking += Clock::now() - t1;
    }
    if (!result.ok) *why = "the title's START button did not become ready in two seconds";
    return result;
}

// Launches: starts in new processes, forked before this one has made a GL context. The first
// finds the run's shader cache empty (the first launch after an install), the second finds
// what the first compiled (a later launch). In-process: starts again in the benchmark's own
// process, with the driver loaded and the shaders cached.
struct ColdStarts {
    std::vector<ColdStart> launches;
    std::string launchError;
    std::vector<ColdStart> inProcess;
    // The first launch after `flexrun warm-up --headless` (what `./run play` runs after a
    // build), in a shader cache of its own, and the warm-up's own wall time.
    std::optional<ColdStart> afterWarmUp;
    double warmUpSeconds = 0;
};

ColdStarts& ColdStartResults() {
    static ColdStarts results;
    return results;
}

void LaunchStarts(int count) {
    ColdStarts& out = ColdStartResults();
    for (int i = 0; i < count; ++i) {
        int fds[2];
        if (pipe(fds) != 0) return;
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            std::string why;
            const ColdStart start = StartOnce(&why);
            if (!start.ok) std::fprintf(stderr, "cold start: %s\n", why.c_str());
            const ssize_t written = write(fds[1], &start, sizeof start);
            std::exit(written == static_cast<ssize_t>(sizeof start) ? 0 : 1);
        }
        close(fds[1]);
        ColdStart start;
        const bool got = pid > 0 && read(fds[0], &start, sizeof start) == sizeof start;
        close(fds[0]);
        if (pid > 0) waitpid(pid, nullptr, 0);
        if (!got || !start.ok) {
            out.launchError = "a launch in a new process did not reach its first frame";
            return;
        }
        out.launches.push_back(start);
    }
}

// The driver's shader cache and the game's own program cache, both in `dir`, as a player's
// launches share them.
void UseShaderCache(const char* dir) {
    setenv("MESA_SHADER_CACHE_DIR", dir, 1);
    engine::gl::ProgramCache::SetDirectory(std::filesystem::path(dir) / "programs");
}

// Runs the warm-up in a new process, then (with `start`) a launch in another; `cache` is the
// warm-up's empty shader cache, which the launch and the rest of the run then use.
void WarmUpThenStart(const char* cache, bool start) {
    ColdStarts& out = ColdStartResults();
    UseShaderCache(cache);
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        try {
            flexrun::ShaderWarmUp::Run({540, 960}, true, false);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "warm-up: %s\n", e.what());
            std::exit(1);
        }
        std::exit(0);
    }
    int status = 1;
    if (pid > 0) waitpid(pid, &status, 0);
    out.warmUpSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (pid <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        out.launchError = "the warm-up failed";
        return;
    }
    if (!start) return;
    const std::size_t before = out.launches.size();
    LaunchStarts(1);
    if (out.launches.size() == before + 1) {
        out.afterWarmUp = out.launches.back();
        out.launches.pop_back();
    }
}

void BM_ColdStart(benchmark::State& state) {
    ColdStarts& out = ColdStartResults();
    out.inProcess.clear();
    for (auto _ : state) {
        std::string why;
        const ColdStart start = StartOnce(&why);
        if (!start.ok) {
            state.SkipWithError(why.c_str());
            return;
        }
        out.inProcess.push_back(start);
    }
    std::vector<double> interactive, poppedIn;
    for (const ColdStart& s : out.inProcess) {
        interactive.push_back(s.interactiveMs);
        poppedIn.push_back(s.poppedInMs);
    }
    state.counters["in_process_interactive_median_ms"] = Percentile(interactive, 0.5);
    state.counters["in_process_popped_in_median_ms"] = Percentile(poppedIn, 0.5);
    state.counters["interactive_frame"] = out.inProcess.front().interactiveFrame;
    if (!out.launchError.empty()) state.SetLabel(out.launchError);
    for (std::size_t i = 0; i < out.launches.size(); ++i) {
        const std::string k = i == 0 ? "first_launch" : "later_launch";
        state.counters[k + "_interactive_ms"] = out.launches[i].interactiveMs;
        state.counters[k + "_context_ms"] = out.launches[i].contextMs;
    }
    if (out.afterWarmUp) {
        state.counters["warm_up_s"] = out.warmUpSeconds;
        state.counters["after_warm_up_interactive_ms"] = out.afterWarmUp->interactiveMs;
        state.counters["after_warm_up_context_ms"] = out.afterWarmUp->contextMs;
    }
}

BENCHMARK(BM_ColdStart)->Name("StageColdStart")->Iterations(5)->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_TenDays)
    ->Name("StageTenDays")
    ->Args({0, 0})
    ->Args({540, 960})
    ->ArgNames({"width", "height"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

std::string Cell(double v, int precision) {
    std::ostringstream out;
    out << std::fixed << std::setprecision(precision) << v;
    return out.str();
}

void WriteTable(std::ostream& out, const std::string& when, const std::string& loadAtStart) {
    const bool instructions = InstructionCounter().available();
    const char* threads = std::getenv("LP_NUM_THREADS");
    out << "Stage benchmark, " << when << "\n"
        << "host: " << CpuModel() << ", " << std::thread::hardware_concurrency()
        << " cores, load average " << loadAtStart << " at the start, " << LoadAverage()
        << " at the end\n"
        << "rendered runs: LP_NUM_THREADS=" << (threads ? threads : "?")
        << ", the scene at the automatic scale (scale: its share of the screen's resolution)"
        << "; instructions: main thread, user space"
        << (instructions ? "" : " (n/a: perf events not permitted)") << "\n";
    for (const DaySummary& day : SummariseDays()) {
        const DayResult& r = day.median;
        // Headless frames are a few microseconds, rendered ones milliseconds.
        const bool ms = r.renderer != "null";
        const double scale = ms ? 1000.0 : 1.0;
        const int digits = ms ? 2 : 1;
        out << "\n"
            << r.name << " (" << r.renderer << "; frame times in " << (ms ? "ms" : "us") << "; "
            << (day.runs == 1 ? std::string("one run")
                              : "the median of " + std::to_string(day.runs) + " runs")
            << "): peak resident " << Cell(r.peakAboveBaseMb, 1) << " MB above " << r.baseline
            << "\n";
        const ResidentKinds& g = r.peakGrowthKb;
        const auto mb = [](long kb) { return Cell(static_cast<double>(kb) / 1024.0, 1); };
        out << "  of which anonymous data " << mb(g.data) << " MB (malloc in use " << mb(g.heapInUse)
            << " MB), compiled shader code " << mb(g.code) << " MB, file pages " << mb(g.files)
            << " MB\n";
        out << std::left << std::setw(14) << "phase" << std::right << std::setw(7) << "frames"
            << std::setw(9) << "median" << std::setw(9) << "p95" << std::setw(9) << "p99"
            << std::setw(9) << "max" << std::setw(19) << "runs' max"
            << std::setw(9) << "cpu max" << std::setw(13) << "instr/frame" << std::setw(13)
            << "allocs/frame" << std::setw(11) << "allocs max";
        if (ms) out << std::setw(12) << "scale min" << std::setw(8) << "median";
        out << "\n";
        for (int i = 0; i < static_cast<int>(Phase::Count); ++i) {
            const PhaseFigures& f = r.phases[i];
            if (f.frames == 0) continue;
            out << std::left << std::setw(14) << kPhaseNames[i] << std::right << std::setw(7)
                << f.frames << std::setw(9) << Cell(f.medianUs / scale, digits) << std::setw(9)
                << Cell(f.p95Us / scale, digits) << std::setw(9)
                << Cell(f.p99Us / scale, digits) << std::setw(9)
                << Cell(f.maxUs / scale, digits) << std::setw(19)
                << (Cell(day.maxLowUs[i] / scale, digits) + " to " +
                    Cell(day.maxHighUs[i] / scale, digits))
                << std::setw(9) << Cell(f.cpuMaxUs / scale, digits) << std::setw(13)
                << (f.instructions < 0 ? "n/a" : Cell(f.instructions, 0)) << std::setw(13)
                << Cell(f.allocationsMean, 2) << std::setw(11) << f.allocationsMax;
            if (ms) out << std::setw(12) << Cell(f.scaleMin, 2) << std::setw(8)
                        << Cell(f.scaleMedian, 2);
            out << "\n";
        }
    }
    if (const ColdStarts& c = ColdStartResults(); !c.inProcess.empty()) {
        out << "\ncold start at 540x960 to the first frame on which START takes a tap:";
        const char* kinds[] = {"first launch (new process, empty shader cache)",
                               "later launch (new process, shaders cached)"};
        for (std::size_t i = 0; i < c.launches.size() && i < 2; ++i)
            out << "\n  " << kinds[i] << ": " << Cell(c.launches[i].interactiveMs, 1)
                << " ms, of which the GL context " << Cell(c.launches[i].contextMs, 1) << " ms";
        if (c.afterWarmUp)
            out << "\n  first launch after the warm-up (new process; the warm-up took "
                << Cell(c.warmUpSeconds, 1) << " s): " << Cell(c.afterWarmUp->interactiveMs, 1)
                << " ms, of which the GL context " << Cell(c.afterWarmUp->contextMs, 1) << " ms";
        if (!c.launchError.empty()) out << "\n  launches: " << c.launchError;
        std::vector<double> interactive, poppedIn;
        for (const ColdStart& s : c.inProcess) {
            interactive.push_back(s.interactiveMs);
            poppedIn.push_back(s.poppedInMs);
        }
        out << "\n  again in the running process, " << interactive.size() << " starts: median "
            << Cell(Percentile(interactive, 0.5), 1) << " ms (frame "
            << c.inProcess.front().interactiveFrame << "); the pop-in done after median "
            << Cell(Percentile(poppedIn, 0.5), 1) << " ms of back-to-back frames (frame "
            << c.inProcess.front().poppedInFrame << ")\n";
    }
    for (const DaysInARow& row : RowResults()) {
        out << "\n"
            << (row.size.x > 0 ? std::to_string(row.size.x) + "x" + std::to_string(row.size.y)
                               : std::string("headless"))
            << ", " << row.residentMb.size() << " days in a row from day " << row.firstDay
            << ": resident MB after each day:";
        for (double mb : row.residentMb) out << " " << Cell(mb, 1);
        out << "\n";
    }
}

void Days(benchmark::internal::Benchmark* b) {
    for (int day : {1, 18, 1000}) b->Args({day, 0, 0});
    for (int day : {1, 18, 1000}) b->Args({day, 540, 960});
    for (int day : {1, 18, 1000}) b->Args({day, 1080, 1920});
    b->ArgNames({"day", "width", "height"})
        ->Iterations(1)
        ->Repetitions(kDayRuns)
        ->DisplayAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

BENCHMARK(BM_Day)->Name("Stage")->Apply(Days);

}  // namespace

int main(int argc, char** argv) {
    engine::Platform::TuneHeap();  // as the game's own main does
    // Before any GL context: a phone-like two-thread software rasteriser, and test mode keeps
    // saved progress and the analytics log in memory.
    setenv("LP_NUM_THREADS", "2", 1);
    setenv("FLEXRUN_TEST", "1", 1);
    // The run's own shader caches (the driver's and the game's programs, UseShaderCache),
    // empty at the start. In the first, the first cold start
    // compiles the title's shaders, as a first launch without the warm-up does, and the later
    // start finds them. The second is filled by the warm-up, as after `./run play`; the launch
    // after it, the starts in this process and the days use it, so the days are timed as a
    // player's first days after an install. Both are removed at the end.
    char shaderCache[] = "/tmp/flexrun-stage-bench-shaders-XXXXXX";
    char warmCache[] = "/tmp/flexrun-stage-bench-warm-XXXXXX";
    const bool ownShaderCache = mkdtemp(shaderCache) != nullptr;
    const bool ownWarmCache = mkdtemp(warmCache) != nullptr;
    if (ownShaderCache) UseShaderCache(shaderCache);
    // Launches in new processes, forked before this process has made a GL context or a thread.
    std::string filter = ".";
    for (int i = 1; i < argc; ++i)
        if (std::string a = argv[i]; a.rfind("--benchmark_filter=", 0) == 0)
            filter = a.substr(std::strlen("--benchmark_filter="));
    try {
        const bool coldStarts = filter.empty() || filter == "all" ||
                                std::regex_search("StageColdStart", std::regex(filter));
        if (coldStarts) LaunchStarts(2);
        if (ownWarmCache) WarmUpThenStart(warmCache, coldStarts);
    } catch (const std::regex_error&) {
        // The benchmark library reports the bad filter.
    }
    std::string table;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const std::string opt = "--benchmark_out=";
        if (a.rfind(opt, 0) == 0) {
            // "Stage_bench.json", or the scratch name "Stage_bench.json.new" that `./run bench`
            // moves into place: the table goes beside it as "Stage_bench.txt".
            table = a.substr(opt.size());
            for (const std::string ending : {".new", ".json"})
                if (table.size() > ending.size() &&
                    table.compare(table.size() - ending.size(), ending.size(), ending) == 0)
                    table.resize(table.size() - ending.size());
            table += ".txt";
        }
    }
    benchmark::AddCustomContext("cpu_model", CpuModel());
    benchmark::AddCustomContext("cores", std::to_string(std::thread::hardware_concurrency()));
    const std::string loadAtStart = LoadAverage();
    benchmark::AddCustomContext("load_average", loadAtStart);
    benchmark::AddCustomContext("LP_NUM_THREADS", "2");
    // The runs of the days are shuffled among each other unless the command line says how.
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    if (std::none_of(args.begin(), args.end(), [](const char* a) {
            return std::strncmp(a, "--benchmark_enable_random_interleaving", 38) == 0;
        }))
        args.push_back(interleave.data());
    argc = static_cast<int>(args.size());
    args.push_back(nullptr);
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M UTC", std::gmtime(&now));
    WriteTable(std::cout, when, loadAtStart);
    // A filter that matched none of these benchmarks leaves the recorded table as it was.
    const bool ran =
        !Results().empty() || !RowResults().empty() || !ColdStartResults().inProcess.empty();
    if (!table.empty() && ran) {
        std::ofstream out(table);
        WriteTable(out, when, loadAtStart);
    }
    std::error_code ec;
    if (ownShaderCache) std::filesystem::remove_all(shaderCache, ec);
    if (ownWarmCache) std::filesystem::remove_all(warmCache, ec);
    return 0;
}
