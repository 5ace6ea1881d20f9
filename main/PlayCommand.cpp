/*
 * Implements the commands that run the engine: play, replay, warm-up and showcase. Each reads its
 * arguments, checks them against each other and for a display, and only then builds a world and
 * runs it, so a wrong command line fails before anything opens. Play and showcase share
 * RunSettings, ReadRunOption, CheckRunOptions, Prepare and Finish. Play can record its inputs,
 * seed and day results in an InputLog, and replay feeds such a log to a fresh game and compares
 * the outcome.
 */
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/DataManager.h"
#include "app/LocalData.h"
#include "core/helper/QuickChecks.h"
#include "engine/assets/Assets.h"
#include "core/sound/SoundManager.h"
#include "engine/audio/AudioDevice.h"
#include "engine/loop/World.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/window/AppRunner.h"
#include "engine/window/ProgressLine.h"
#include "game/stage/StageContext.h"
#include "game/stage/StageFactory.h"
#include "main/CommandLine.h"
#include "main/play/AutoplayBot.h"
#include "main/play/GameStart.h"
#include "main/play/InputLog.h"
#include "main/play/ScratchWorld.h"
#include "main/play/ShaderWarmUp.h"
#include "tools/showcase/Showcase.h"

#ifndef FLEXRUN_VERSION
// Used when the build defines no version. The text goes into log.build of a recording and is
// handed to InputLog::Load by a replay.
#define FLEXRUN_VERSION "dev"
#endif

namespace flexrun {
namespace {

constexpr float kAutoplaySecondsPerDay = 300.0f;  // a safety net; the bot ends the run itself

// from_chars also reads "inf" and "nan", hence the finite check. The whole text has to be used up,
// so "1.5s" is refused. The result is never negative, which lets a negative RunOptions::seconds
// mean that no limit was given.
float ParseSeconds(const std::string& option, const std::string& text) {
    float value = 0.0f;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
        !(value >= 0.0f))
        throw UsageError(option + " needs a finite number of seconds, 0 or more, got '" + text +
                         "'");
    return value;
}

// Parses into 64 bits, so 2147483648 is read correctly and then refused by the upper bound instead
// of wrapping. `low` is 1 for days and 0 for the number of obstacles to hit.
std::int32_t ParseCount(const std::string& option, const std::string& text, std::int32_t low) {
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < low ||
        value > std::numeric_limits<std::int32_t>::max())
        throw UsageError(option + " needs a whole number from " + std::to_string(low) + " to " +
                         std::to_string(std::numeric_limits<std::int32_t>::max()) + ", got '" +
                         text + "'");
    return static_cast<std::int32_t>(value);
}

glm::ivec2 ParseSize(const std::string& text) {
    const auto x = text.find('x');
    // "540x960" splits at index 3 into 540 and 960. Both halves must be used up entirely, so
    // "540x" and "540x960x2" fail. Every way of failing falls through to the one throw at the end.
    int w = 0, h = 0;
    const char* s = text.data();
    if (x != std::string::npos) {
        auto [e1, ec1] = std::from_chars(s, s + x, w);
        auto [e2, ec2] = std::from_chars(s + x + 1, s + text.size(), h);
        if (ec1 == std::errc() && ec2 == std::errc() && e1 == s + x && e2 == s + text.size() &&
            w >= 16 && h >= 16 && w <= 8192 && h <= 8192)
            return {w, h};
    }
    throw UsageError("--size needs WIDTHxHEIGHT (16 to 8192 each), got '" + text + "'");
}

// Options that every command running the game or a scene understands.
struct RunSettings {
    engine::RunOptions run;
    std::filesystem::path dataDir;  // empty: the default place for saved progress
    bool verbose = false;
    // Needed because CheckRunOptions may fill in run.seconds itself; RunPlay has to know whether
    // the number came from the user.
    bool secondsGiven = false;
    // screenshotAt has a default, so its value alone cannot show that --at was given.
    bool atGiven = false;
};

// The value after option `args[i]`; a missing or empty one is an error naming the option.
const std::string& ValueOf(Args args, std::size_t& i, const char* what) {
    if (i + 1 >= args.size()) throw UsageError(args[i] + " needs " + what);
    // Moves the caller's index onto the value, so the caller's loop goes on after it; from here
    // the option's name is at args[i - 1]. The returned reference points into args.
    const std::string& v = args[++i];
    if (v.empty()) throw UsageError(args[i - 1] + " needs " + what + ", got an empty one");
    return v;
}

// Reads one of the shared options at args[i]; false when it is none of them.
bool ReadRunOption(Args args, std::size_t& i, RunSettings& s) {
    engine::RunOptions& o = s.run;
    // Bound to the option before ValueOf moves i, so the error messages below still name the
    // option and not its value.
    const std::string& a = args[i];
    if (a == "--headless") {
        o.headless = true;
    } else if (a == "--seconds") {
        o.seconds = ParseSeconds(a, ValueOf(args, i, "a number of seconds"));
        s.secondsGiven = true;
    } else if (a == "--frames") {
        o.framesDir = ValueOf(args, i, "a DIR");
    } else if (a == "--screenshot") {
        o.screenshotFile = ValueOf(args, i, "a FILE");
    } else if (a == "--at") {
        o.screenshotAt = ParseSeconds(a, ValueOf(args, i, "a number of seconds"));
        s.atGiven = true;
    } else if (a == "--video") {
        o.videoFile = ValueOf(args, i, "a FILE");
    } else if (a == "--size") {
        o.size = ParseSize(ValueOf(args, i, "WIDTHxHEIGHT"));
    } else if (a == "--data-dir") {
        s.dataDir = ValueOf(args, i, "a DIR");
    } else if (a == "--render-scale") {
        const std::string& text = ValueOf(args, i, "auto or a number from 0.25 to 1");
        // Parse gives an empty result for text it does not accept, which becomes the usage error
        // here.
        const auto scale = engine::RenderScale::Parse(text);
        if (!scale)
            throw UsageError("--render-scale needs auto or a number from 0.25 to 1, got '" +
                             text + "'");
        o.renderScale = *scale;
    } else if (a == "--verbose") {
        s.verbose = true;
    } else {
        return false;
    }
    return true;
}

// Checks the shared options against each other once all are read.
void CheckRunOptions(RunSettings& s) {
    engine::RunOptions& o = s.run;
    // Without this, --at alone would be accepted and have no effect.
    if (s.atGiven && o.screenshotFile.empty())
        throw UsageError("--at sets when --screenshot takes its picture; give --screenshot FILE");
    if (!o.videoFile.empty() && !o.headless)
        throw UsageError("--video records a headless run; add --headless");
    // A headless run that writes no files and has no limit gets 3 s, as nobody could close it.
    // RunPlay replaces this value for the bot, so this check has to run before that.
    if (o.headless && o.framesDir.empty() && o.screenshotFile.empty() && o.videoFile.empty() &&
        o.seconds < 0)
        o.seconds = 3.0f;
}

// A window needs a display; without one the run would be invisible. (In the browser build the
// page is the display.)
void CheckDisplay(const engine::RunOptions& o) {
    if (o.headless) return;
#if !defined(__EMSCRIPTEN__)
    // Any one of the three variables is enough, even with an empty value, since getenv returns
    // null only for an unset one.
    const bool display =
        std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("SDL_VIDEODRIVER");
    // A runtime_error and not a UsageError: the command line is well formed, and exit status 2 is
    // kept for wrong ones.
    if (!display)
        throw std::runtime_error(
            "there is no display to open a window on (DISPLAY is not set); play headless "
            "instead, for example: flexrun --headless --autoplay --days 3");
#endif
}

// Sets up the World for the shared options: logging, the data folder, sound.
void Prepare(const RunSettings& s) {
    engine::Log::SetMinimumLevel(s.verbose ? engine::LogLevel::Info : engine::LogLevel::Warning);
    if (!s.dataDir.empty()) {
        // The callers run Prepare before they open the game or a scene, so the override is in
        // place before saved progress is read.
        engine::DataDir::SetOverride(s.dataDir);
        engine::DataDir::Ensure();  // a folder that cannot be made is an error now, not at a save
    }
    // Headless runs make no sound (and need no audio device).
    if (s.run.headless) engine::AudioDevice::Configure(engine::AudioOutput::Silent);
    std::string roots;
    for (const auto& root : engine::Assets::Roots()) roots += (roots.empty() ? "" : ", ") + root.string();
    // This is an information line, so it appears only with --verbose, and only because the level
    // was set first.
    engine::Log::Info("assets from " + roots);
}

// The closing line of a run, and the checks of what it was asked to write.
void Finish(const char* what, const engine::RunOptions& o, const engine::RunReport& report) {
    // The summary is printed before the screenshot check, so the frame count and renderer are
    // shown even when the function then throws.
    std::cout << what << ": " << report.frames << " frames (" << report.renderer << ")";
    if (report.framesWritten)
        std::cout << ", " << report.framesWritten << " frames written to " << o.framesDir.string();
    if (report.screenshotWritten) std::cout << ", screenshot " << o.screenshotFile.string();
    if (report.videoFrames)
        std::cout << ", video " << o.videoFile.string() << " (" << report.videoFrames << " frames)";
    std::cout << "\n";
    // With --seconds 2 --at 5 the run ends first and no picture exists, which must not pass as
    // success.
    if (!o.screenshotFile.empty() && !report.screenshotWritten) {
        std::ostringstream why;
        // Without std::fixed this means three significant digits, so 1.98333 is shown as 1.98.
        why.precision(3);
        why << "no screenshot written: the run ended at " << report.endTime
            << " s of game time, before --at " << o.screenshotAt << " s";
        throw std::runtime_error(why.str());
    }
}

const char* kRunHelp =
    "  --headless           run without a window (no sound); stops after 3 s unless told\n"
    "  --seconds S          stop after S seconds of game time\n"
    "  --frames DIR         write every rendered frame as DIR/frame_000001.png, ...\n"
    "  --screenshot FILE    write one picture (PNG); fails when the run ends before --at\n"
    "  --at S               when the screenshot is taken, in seconds of game time (1)\n"
    "  --video FILE.mp4     with --headless: encode the rendered frames into a video at 60\n"
    "                       frames per second (needs ffmpeg)\n"
    "  --size WxH           window or picture size in pixels (540x960)\n"
    "  --data-dir DIR       where saved progress lives (default $XDG_DATA_HOME/flexrun)\n"
    "  --render-scale S     resolution of the 3D scene, 0.25 to 1 of the window's, or auto\n"
    "                       (the default: held within the frame budget); the UI stays sharp\n"
    "  --verbose            also show the log's information lines\n"
    "  --help               this list\n";

// Accepts the shared options and nothing else.
int RunShowcase(Args args) {
    RunSettings s;
    for (std::size_t i = 0; i < args.size(); ++i)
        if (!ReadRunOption(args, i, s)) throw UsageError("unknown option '" + args[i] + "'");
    CheckRunOptions(s);
    CheckDisplay(s.run);
    engine::World world;
    // Comes before the scene and its sound, so that a headless run is already silent when
    // PlayLocalSound is called.
    Prepare(s);
    engine::BuildShowcaseScene();
    Tavel::Core::Sound::SoundManager::PlayLocalSound("win");
    const engine::RunReport report = engine::RunWorld(world, s.run);
    Finish("FlexRun showcase", s.run, report);
    return 0;
}

// The previews (each opens one screen or the stage alone, outside the game flow) are
// registered beside their entries.
using Preview = Tavel::Core::QuickChecks::Entry;

// Returns an entry or throws, so RunPlay can keep the address and use a null pointer for "no
// preview".
const Preview& FindPreview(const std::string& name) {
    if (const Preview* p = Tavel::Core::QuickChecks::Find(name)) return *p;
    throw UsageError("unknown preview '" + name + "' (" + Tavel::Core::QuickChecks::Names() + ")");
}

// The stage preview for another day than the preview's own: the day is put in the record held
// in memory (the stores are not real outside the game flow), so nothing stored is touched.
void OpenStagePreview(std::int32_t day) {
    // The day goes into the record as well as the context, because the progress label of a
    // headless run reads it from the record.
    Project::DataManager<Project::LocalData>::Data().stage = day;
    Project::Game::Stage::StageFactory::Instantiate(Project::Game::Stage::StageContext(day));
}

// Runs either one preview or the game. Both share the world, the shared options and the closing
// report, while the seed, the bot and the recording belong to the game alone.
int RunPlay(Args args) {
    RunSettings s;
    const Preview* preview = nullptr;
    bool autoplay = false;
    // Optionals keep "not given" apart from every legal value: --hit-obstacles 0 is legal with
    // --autoplay and still an error without it.
    std::optional<std::int32_t> days;
    std::optional<std::int32_t> day;
    std::optional<std::int32_t> hitObstacles;
    std::filesystem::path recordFile;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // The options of play are tried first and the shared ones last; what neither knows is an
        // error.
        if (a == "--preview")
            preview = &FindPreview(ValueOf(args, i, "a value"));
        else if (a == "--autoplay")
            autoplay = true;
        else if (a == "--days")
            days = ParseCount(a, ValueOf(args, i, "a number of days"), 1);
        else if (a == "--day")
            day = ParseCount(a, ValueOf(args, i, "a day number"), 1);
        else if (a == "--hit-obstacles")
            hitObstacles = ParseCount(a, ValueOf(args, i, "a number of obstacles"), 0);
        else if (a == "--record")
            recordFile = ValueOf(args, i, "a FILE");
        else if (!ReadRunOption(args, i, s))
            throw UsageError("unknown option '" + a + "'");
    }
    if (preview && autoplay) throw UsageError("--autoplay plays the game; it cannot preview");
    if (days && !autoplay)
        throw UsageError("--days is for --autoplay: how many days the bot plays");
    if (hitObstacles && !autoplay)
        throw UsageError("--hit-obstacles is for --autoplay: how many obstacles the bot runs into");
    // --day is fine for the game and for the stage preview; the other previews take no day.
    if (day && preview && preview->name != "stage")
        throw UsageError(
            "--day picks the day of the game or of --preview stage, not of --preview " +
            preview->name);
    if (preview && !recordFile.empty())
        throw UsageError("--record records the game, not a preview");
    CheckRunOptions(s);
    CheckDisplay(s.run);
    engine::RunOptions& options = s.run;

    engine::World world;
    Prepare(s);
    world.RegisterScene("Start", GameStart::BuildStartScene);
    // Declared outside the branch because onDay and beforeStep hold references to it and are
    // called during RunWorld, after the branch has ended.
    InputLog log;
    if (preview) {
        if (day)
            OpenStagePreview(*day);
        else
            preview->open();
    } else {
        GameStart start;
        // A new seed for each run. It is copied into the log below, since a replay can only repeat
        // the run from the same seed.
        start.seed = GameStart::RandomSeed();
        start.day = day;
        start.autoplay = autoplay;
        // When the option is absent, GameStart's own default stays, and the time limit below is
        // worked out from that.
        if (days) start.days = *days;
        if (hitObstacles) start.hitObstacles = *hitObstacles;
        // Called with a day's result. The progress line is cleared first so that the two do not
        // mix on the terminal, and the text is kept for the recording and for the closing check.
        start.onDay = [&log](const AutoplayBot::DayResult& r) {
            engine::ProgressLine::Clear();
            std::cout << r.line << std::endl;
            log.results.push_back(r.line);
        };
        start.Open();
        log.build = FLEXRUN_VERSION;
        log.seed = start.seed;
        // The day the run begins with, which a replay passes to its own GameStart. The day reached
        // at the end is stored separately after the run.
        log.day = Project::DataManager<Project::LocalData>::Data().stage;
        // Three days give 3 x 300 = 900 s. This overrides the 3 s headless default, which would
        // cut the bot off, but leaves a limit given by the user alone.
        if (autoplay && !s.secondsGiven)
            options.seconds = kAutoplaySecondsPerDay * static_cast<float>(start.days);
        // Once the picture is taken the run has done its job and need not play out the days.
        if (autoplay && !options.screenshotFile.empty()) options.stopAfterScreenshot = true;
        // Hooks in before each step to log that step's input and time step. Returning true lets
        // the run go on; the replay uses the same result to end its run.
        if (!recordFile.empty())
            options.beforeStep = [&log](engine::World& w, float& dt) {
                log.Record(w, dt);
                return true;
            };
    }
    options.progress = options.headless;
    // Reads the record on each call, so the label follows the game from day to day.
    options.progressLabel = [] {
        return "Day " + std::to_string(Project::DataManager<Project::LocalData>::Data().stage);
    };
    const engine::RunReport report = engine::RunWorld(world, options);
    // Saved before Finish, which throws when the screenshot was not written; the recording
    // survives that.
    if (!recordFile.empty()) {
        log.storedDay = Project::DataManager<Project::LocalData>::Data().stage;
        log.Save(recordFile);
    }
    Finish("FlexRun", options, report);
    // A run that stops at its screenshot is expected to finish no day, so it gets no such message.
    if (autoplay && log.results.empty() && !options.stopAfterScreenshot)
        std::cout << "Autoplay: no stage finished in time\n";
    return 0;
}

// Plays a recording headless as a test of repeatability: the same seed, day and inputs must give
// the same day lines and the same stored day.
int RunReplay(Args args) {
    std::filesystem::path file;
    bool verbose = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // The dash check comes before the file checks, so a mistyped option is reported as such
        // and not taken for a file name.
        if (args[i] == "--verbose")
            verbose = true;
        else if (args[i].starts_with("-"))
            throw UsageError("unknown option '" + args[i] + "'");
        else if (!file.empty())
            throw UsageError("only one FILE may be given, got another: '" + args[i] + "'");
        else if (args[i].empty())
            throw UsageError("the replay FILE is empty");
        else
            file = args[i];
    }
    if (file.empty()) throw UsageError("needs the FILE that --record wrote");
    InputLog log = InputLog::Load(file, FLEXRUN_VERSION);

    // The replay starts from a fresh record and touches no saved game.
    ScratchWorld scratch("flexrun-replay", verbose);
    // The world lives in scratch, which therefore has to stay in scope until the stored day has
    // been read.
    engine::World& world = scratch.world();
    // Collects the replay's day lines in order, to be compared with log.results.
    std::vector<std::string> lines;
    GameStart start;
    // Seed and day come from the recording, and the bot options are left alone, because the input
    // arrives from the log through beforeStep.
    start.seed = log.seed;
    start.day = log.day;
    start.onDay = [&lines](const AutoplayBot::DayResult& r) {
        engine::ProgressLine::Clear();
        std::cout << r.line << std::endl;
        lines.push_back(r.line);
    };
    start.Open();
    engine::RunOptions options;
    options.headless = true;
    options.seconds = std::numeric_limits<float>::max();  // the log ends the run
    // Play's result goes straight back to the run loop, which is how the end of the log stops a
    // run with practically no time limit.
    options.beforeStep = [&log](engine::World& w, float& dt) { return log.Play(w, dt); };
    options.progress = true;
    options.progressLabel = [] {
        return "Day " + std::to_string(Project::DataManager<Project::LocalData>::Data().stage);
    };
    const engine::RunReport report = engine::RunWorld(world, options);
    const std::int32_t stored = Project::DataManager<Project::LocalData>::Data().stage;
    std::cout << "FlexRun replay: " << report.frames << " frames\n";
    // The lines must match in text and order, not just in number. The message can therefore say "2
    // of 2 day lines" when one line's text or the stored day differs.
    if (lines != log.results || stored != log.storedDay) {
        std::ostringstream why;
        why << "the replay came out differently from the recording: " << lines.size() << " of "
            << log.results.size() << " day lines, stored day " << stored << " (recorded "
            << log.storedDay << ")";
        throw std::runtime_error(why.str());
    }
    return 0;
}

// Reads its own three options instead of the shared set, so --seconds or --frames is an unknown
// option here.
int RunWarmUp(Args args) {
    bool headless = false, verbose = false;
    glm::ivec2 size{540, 960};
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--headless")
            headless = true;
        else if (a == "--size")
            size = ParseSize(ValueOf(args, i, "WIDTHxHEIGHT"));
        else if (a == "--verbose")
            verbose = true;
        else
            throw UsageError("unknown option '" + a + "'");
    }
    // Built only so that CheckDisplay can be reused; ShaderWarmUp::Run gets the size and the flags
    // directly.
    engine::RunOptions display;
    display.headless = headless;
    CheckDisplay(display);
    // A steady clock, so that a change of the system time during the run cannot distort the
    // duration.
    const auto started = std::chrono::steady_clock::now();
    const engine::RunReport report = ShaderWarmUp::Run(size, headless, verbose);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::ostringstream line;
    // Together with std::fixed this gives two decimals, so 12.3456 is shown as 12.35. The separate
    // stream leaves the formatting of std::cout untouched.
    line.precision(2);
    line << std::fixed << "FlexRun warm-up: " << report.frames << " frames (" << report.renderer
         << ") in " << seconds << " s\n";
    std::cout << line.str();
    return 0;
}

// Registers play while static objects are being built. The first help part is a std::string so
// that kRunHelp can be appended to it. The preview names come from a function called when the help
// is shown, because some previews may not be registered yet at this moment.
CommandRegistrar play{
    {"play",
     "play [--autoplay [--days N]] [--day N] [--record FILE] [--preview NAME] [--headless] ...   "
     "play the game",
     RunPlay,
     std::string("  --autoplay           a bot plays the days from the title (and prints each "
                 "day's result)\n"
                 "  --days N             with --autoplay: play N days, then exit (2)\n"
                 "  --hit-obstacles N    with --autoplay: the bot steers into the obstacles "
                 "ahead until the\n"
                 "                       runner has been hurt N times in the run, then dodges "
                 "them (0)\n"
                 "  --day N              start at day N instead of the stored day; the win saves "
                 "as usual\n"
                 "  --record FILE        write the run's inputs to FILE for flexrun replay\n"
                 "  --preview NAME       open one screen, the stage or the figure alone (NAME "
                 "below);\n"
                 "                       with --day N, the stage of day N; stores nothing\n") +
         kRunHelp,
     [] { return "\npreviews (--preview NAME): " + Tavel::Core::QuickChecks::Names() + "\n"; }}};
// The help lists its own options, since replay takes none of the shared ones but --verbose.
CommandRegistrar replay{
    {"replay", "replay FILE [--verbose]   play a recorded run back headless, checking its result",
     RunReplay,
     "  FILE                 a file written by flexrun play --record\n"
     "  --verbose            also show the log's information lines\n"}};
CommandRegistrar warmUp{
    {"warm-up", "warm-up [--headless] [--size WxH]   prepare the graphics driver's shaders "
                "before the first launch",
     RunWarmUp,
     "The bot plays one day unseen, at a coarse step, drawing every frame, so that the graphics\n"
     "driver compiles the shaders a day needs into its shader cache: the first launch and the\n"
     "first day then wait for none. Stores nothing. `./run play` runs it once per build.\n\n"
     "  --headless           prepare the offscreen target of headless runs (--frames, --video)\n"
     "                       instead of the window's\n"
     "  --size WxH           the window's size in pixels (540x960)\n"
     "  --verbose            also show the log's information lines\n"}};
// Uses kRunHelp unchanged, as showcase has no options of its own.
CommandRegistrar showcase{{"showcase", "showcase [--headless] ...   the renderer's showcase scene",
                           RunShowcase, kRunHelp}};

}  // namespace
}  // namespace flexrun
