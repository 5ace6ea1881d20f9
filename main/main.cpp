#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "main/CommandLine.h"

// flexrun [COMMAND] [ARGS...]: without a command, or when the first argument is an option,
// the game is played ("play").
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string name = "play";
    std::size_t first = 0;
    if (!args.empty() && !args[0].starts_with("-")) {
        name = args[0];
        first = 1;
    }
    if (name == "help" || name == "--help" || (!args.empty() && args[0] == "--help")) {
        std::cout << "usage: flexrun [COMMAND] [OPTIONS]\n\ncommands:\n";
        for (const auto& c : flexrun::CommandLine::All()) std::cout << "  " << c.usage << "\n";
        return 0;
    }
    const flexrun::Command* command = flexrun::CommandLine::Find(name);
    if (!command) {
        std::cerr << "flexrun: unknown command '" << name << "' (try: flexrun help)\n";
        return 2;
    }
    try {
        return command->run(flexrun::Args(args).subspan(first));
    } catch (const flexrun::UsageError& e) {
        std::cerr << "flexrun " << name << ": " << e.what() << "\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "flexrun " << name << ": " << e.what() << "\n";
        return 1;
    }
}
