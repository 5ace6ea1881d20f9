#include <charconv>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/startup/AnalyticsListener.h"
#include "app/startup/Main.h"
#include "core/sound/SoundManager.h"
#include "engine/audio/AudioDevice.h"
#include "engine/loop/World.h"
#include "engine/platform/DataDir.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/window/AppRunner.h"
#include "tools/showcase/Showcase.h"
#include "game/stage/StageChecks.h"
#include "game/stage/effects/EffectManager.h"
#include "main/AutoplayBot.h"
#include "main/CommandLine.h"
#include "screens/in-game/InGameChecks.h"
#include "screens/popup/PopupScreenCheck.h"
#include "screens/title/TitleScreenChecks.h"
#include "screens/win/WinUIChecks.h"

namespace flexrun {
namespace {

float ParseSeconds(const std::string& option, const std::string& text) {
    float value = 0.0f;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !(value >= 0.0f))
        throw UsageError(option + " needs a number of seconds, got '" + text + "'");
    return value;
}

glm::ivec2 ParseSize(const std::string& text) {
    const auto x = text.find('x');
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

bool HasSecondsOption(const std::vector<std::string>& args) {
    for (const std::string& a : args)
        if (a == "--seconds") return true;
    return false;
}

struct PlayOptions {
    engine::RunOptions run;
    std::filesystem::path dataDir;  // empty: the default place for saved progress
};

// Reads the options shared by play and showcase.
PlayOptions ParseRunOptions(Args args) {
    PlayOptions play;
    engine::RunOptions& o = play.run;
    const auto value = [&](std::size_t& i) -> const std::string& {
        if (i + 1 >= args.size()) throw UsageError(args[i] + " needs a value");
        return args[++i];
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--headless")
            o.headless = true;
        else if (a == "--seconds")
            o.seconds = ParseSeconds(a, value(i));
        else if (a == "--frames")
            o.framesDir = value(i);
        else if (a == "--screenshot")
            o.screenshotFile = value(i);
        else if (a == "--at")
            o.screenshotAt = ParseSeconds(a, value(i));
        else if (a == "--size")
            o.size = ParseSize(value(i));
        else if (a == "--data-dir")
            play.dataDir = value(i);
        else
            throw UsageError("unknown option '" + a + "'");
    }
    if (o.headless && o.framesDir.empty() && o.screenshotFile.empty() && o.seconds < 0)
        o.seconds = 3.0f;
    return play;
}

int RunShowcase(Args args) {
    const PlayOptions play = ParseRunOptions(args);
    const engine::RunOptions& options = play.run;
    engine::World world;
    if (!play.dataDir.empty()) {
        engine::DataDir::SetOverride(play.dataDir);
        engine::DataDir::Ensure();  // a folder that cannot be made is an error now, not at a save
    }
    // Headless runs make no sound (and need no audio device).
    if (options.headless) engine::AudioDevice::Configure(engine::AudioOutput::Silent);
    engine::BuildShowcaseScene();
    Tavel::Core::Sound::SoundManager::PlayLocalSound("win");
    const engine::RunReport report = engine::RunWorld(world, options);
    std::cout << "FlexRun showcase: " << report.frames << " frames (" << report.renderer << ")";
    if (report.framesWritten)
        std::cout << ", " << report.framesWritten << " frames written to "
                  << options.framesDir.string();
    if (report.screenshotWritten) std::cout << ", screenshot " << options.screenshotFile.string();
    std::cout << "\n";
    return 0;
}

// The previews: each opens one screen or the stage alone, outside the game flow.
struct Preview {
    const char* name;
    void (*open)();
};
constexpr Preview kPreviews[] = {
    {"title", &Check::Screens::TitleScreen::TitleScreenChecks::Check},
    {"stage", &Check::Game::Stage::StageChecks::Check},
    {"win", &Check::Screens::WinUI::WinUIChecks::Check},
    {"in-game", &Check::Screens::InGame::InGameChecks::Check},
    {"popup", &Check::Screens::Popup::PopupScreenCheck::Check},
};

const Preview& FindPreview(const std::string& name) {
    for (const Preview& p : kPreviews)
        if (name == p.name) return p;
    throw UsageError("unknown preview '" + name + "' (title, stage, win, in-game, popup)");
}

// The start scene as its author laid it out: the start-up component, the analytics listener
// and the effect manager. Main opens the title screen when it starts.
void BuildStartScene() {
    engine::GameObject::Create("Main")->AddComponent<Project::Main>();
    engine::GameObject::Create("AnalyticsListener")->AddComponent<Project::AnalyticsListener>();
    EffectManager::Create(nullptr);
}

int RunPlay(Args args) {
    // The options of play alone; the rest are the run options shared with showcase.
    const Preview* preview = nullptr;
    bool autoplay = false;
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--preview") {
            if (i + 1 >= args.size()) throw UsageError("--preview needs a value");
            preview = &FindPreview(args[++i]);
        } else if (args[i] == "--autoplay") {
            autoplay = true;
        } else {
            rest.push_back(args[i]);
        }
    }
    if (preview && autoplay) throw UsageError("--autoplay plays the game; it cannot preview");
    PlayOptions play = ParseRunOptions(rest);
    engine::RunOptions& options = play.run;

    engine::World world;
    if (!play.dataDir.empty()) {
        engine::DataDir::SetOverride(play.dataDir);
        engine::DataDir::Ensure();
    }
    if (options.headless) engine::AudioDevice::Configure(engine::AudioOutput::Silent);
    world.RegisterScene("Start", BuildStartScene);
    if (preview)
        preview->open();
    else
        BuildStartScene();
    engine::Ref<AutoplayBot> bot;
    if (autoplay) {
        // Without a time limit of its own the bot plays its days and then stops the run.
        if (!HasSecondsOption(rest)) options.seconds = AutoplayBot::kMaxSeconds;
        auto* botObject = engine::GameObject::Create("AutoplayBot");
        engine::DontDestroyOnLoad(botObject);
        bot = engine::Ref<AutoplayBot>(botObject->AddComponent<AutoplayBot>());
    }
    const engine::RunReport report = engine::RunWorld(world, options);
    std::cout << "FlexRun: " << report.frames << " frames (" << report.renderer << ")";
    if (report.framesWritten)
        std::cout << ", " << report.framesWritten << " frames written to "
                  << options.framesDir.string();
    if (report.screenshotWritten) std::cout << ", screenshot " << options.screenshotFile.string();
    std::cout << "\n";
    if (bot && bot->played() == 0) std::cout << "Autoplay: no stage finished in time\n";
    return 0;
}

const char* kOptions =
    "[--headless] [--seconds S] [--frames DIR] [--screenshot FILE [--at S]] [--size WxH] "
    "[--data-dir DIR]";

CommandRegistrar play{
    {"play",
     std::string("play ") + kOptions +
         " [--preview title|stage|win|in-game|popup] [--autoplay]   play the game",
     RunPlay}};
CommandRegistrar showcase{{"showcase",
                           std::string("showcase ") + kOptions + "   the renderer's showcase scene",
                           RunShowcase}};

}  // namespace
}  // namespace flexrun
