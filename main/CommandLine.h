#pragma once

#include <functional>
#include <stdexcept>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace flexrun {

// The arguments after the command's name.
using Args = std::span<const std::string>;

// A subcommand of the flexrun executable ("course", "play", ...). Exit status 2 means the
// command line was wrong.
struct Command {
    std::string name;
    std::string usage;  // one line, shown by "flexrun help"
    std::function<int(Args)> run;
    // The options, one line of explanation each, shown by "flexrun COMMAND --help".
    std::string help;
    // Lines appended to `help` when it is shown, for lists only known once every static
    // registration has run (the previews).
    std::function<std::string()> helpTail;
};

class CommandLine {
public:
    static void Register(Command command);
    static const Command* Find(std::string_view name);
    static const std::vector<Command>& All();
};

// Registers a command at start-up: `static CommandRegistrar reg{{"name", "usage", fn, help}};`
struct CommandRegistrar {
    explicit CommandRegistrar(Command command) { CommandLine::Register(std::move(command)); }
};

// Thrown for a wrong command line; main prints the message and exits with status 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace flexrun
