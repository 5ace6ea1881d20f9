#include <charconv>
#include <iostream>
#include <string>

#include "engine/loop/World.h"
#include "engine/scene/GameObject.h"
#include "main/CommandLine.h"

namespace flexrun {
namespace {

float ParseSeconds(const std::string& text) {
    float value = 0.0f;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !(value >= 0.0f))
        throw UsageError("--seconds needs a number of seconds, got '" + text + "'");
    return value;
}

int Play(Args args) {
    float seconds = 3.0f;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--headless") continue;
        if (args[i] == "--seconds" && i + 1 < args.size()) {
            seconds = ParseSeconds(args[++i]);
            continue;
        }
        throw UsageError("unknown option '" + args[i] + "'");
    }
    engine::World world;
    engine::GameObject::Create("Main");
    const int frames = static_cast<int>(seconds * 60.0f);
    world.Run(frames, 1.0f / 60.0f);
    std::cout << "FlexRun ran headless (no renderer in this build yet): " << frames
              << " frames, " << world.scene().rootCount() << " root object(s).\n";
    return 0;
}

CommandRegistrar registrar{{"play", "play [--headless] [--seconds S]   play the game", Play}};

}  // namespace
}  // namespace flexrun
