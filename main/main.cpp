/*
 * Turns the process arguments into one registered command and an exit status. Commands come from
 * the CommandLine registry, which static registrars fill before main runs, so nothing here names a
 * command except the fallback "play" and the built-in "help". Help requests are answered before a
 * command runs, and what a command throws becomes a message on standard error and a status of 1 or
 * 2.
 */
#include <exception>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/Platform.h"
#include "engine/render/gl/ProgramCache.h"
#include "main/CommandLine.h"

namespace {

// A command's usage line is its synopsis, three spaces, and what it does.
std::pair<std::string, std::string> SplitUsage(const std::string& usage) {
    const auto gap = usage.find("   ");
    if (gap == std::string::npos) return {usage, ""};
    // The search restarts at the gap, so a wider run of spaces is dropped whole: "play [N]
    // runs it" gives "play [N]" and "runs it".
    return {usage.substr(0, gap), usage.substr(usage.find_first_not_of(' ', gap))};
}

void PrintUsage() {
    std::cout << "usage: flexrun [COMMAND] [OPTIONS]\n\n"
                 "Without a command, or when the first argument is an option, the game is "
                 "played (\"play\").\n\ncommands:\n";
    for (const auto& c : flexrun::CommandLine::All()) {
        const auto [synopsis, summary] = SplitUsage(c.usage);
        std::cout << "  " << synopsis << "\n      " << summary << "\n";
    }
    std::cout << "  help [COMMAND]\n      this list, or one command's options\n\n"
                 "flexrun COMMAND --help shows a command's options.\n";
}

void PrintCommandHelp(const flexrun::Command& c) {
    const auto [synopsis, summary] = SplitUsage(c.usage);
    std::cout << "usage: flexrun " << synopsis << "\n" << summary << "\n";
    if (!c.help.empty()) std::cout << "\n" << c.help;
    // An empty std::function throws when called, hence the test.
    if (c.helpTail) std::cout << c.helpTail();
}

bool AsksForHelp(const std::vector<std::string>& args, std::size_t first) {
    for (std::size_t i = first; i < args.size(); ++i)
        if (args[i] == "--help" || args[i] == "-h") return true;
    return false;
}

}  // namespace

// flexrun [COMMAND] [ARGS...]: without a command, or when the first argument is an option,
// the game is played ("play").
int main(int argc, char** argv) {
    engine::Platform::TuneHeap();
    // Must outlive the command's run: the Args span handed over below only views these strings.
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string name = "play";
    std::size_t first = 0;
    // "course --x" gives name "course" and first 1; "--x" alone keeps "play" and first 0, so the
    // option still reaches the command.
    if (!args.empty() && !args[0].starts_with("-")) {
        name = args[0];
        first = 1;
    }
    // Tested ahead of the registry lookup, so a bare "--help" lists all commands; play's own
    // options need "play --help".
    if (name == "help" || (!args.empty() && (args[0] == "--help" || args[0] == "-h"))) {
        if (name == "help" && args.size() > 1) {
            const flexrun::Command* command = flexrun::CommandLine::Find(args[1]);
            if (!command) {
                std::cerr << "flexrun help: unknown command '" << args[1]
                          << "' (try: flexrun help)\n";
                return 2;
            }
            PrintCommandHelp(*command);
            return 0;
        }
        PrintUsage();
        return 0;
    }
    // Every command that draws keeps the driver's compiled shaders for the next launch.
    engine::gl::ProgramCache::SetDirectory(engine::gl::ProgramCache::DefaultDirectory());
    const flexrun::Command* command = flexrun::CommandLine::Find(name);
    if (!command) {
        std::cerr << "flexrun: unknown command '" << name << "' (try: flexrun help)\n";
        return 2;
    }
    // Comes after the lookup, so an unknown name with --help still ends with status 2.
    if (AsksForHelp(args, first)) {
        PrintCommandHelp(*command);
        return 0;
    }
    // UsageError derives from std::exception through runtime_error, so its handler has to stay
    // first or a wrong command line would return 1.
    try {
        return command->run(flexrun::Args(args).subspan(first));
    } catch (const flexrun::UsageError& e) {
        std::cerr << "flexrun " << name << ": " << e.what() << " (try: flexrun " << name
                  << " --help)\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "flexrun " << name << ": " << e.what() << "\n";
        return 1;
    }
}
