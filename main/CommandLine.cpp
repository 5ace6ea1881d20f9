/*
 * Keeps the program's subcommands in one list sorted by name, filled by registrars at start-up and
 * searched by exact name.
 */
#include "main/CommandLine.h"

#include <algorithm>

namespace flexrun {
namespace {
// Built on first use, so registrars in different source files may run in any order.
std::vector<Command>& Registry() {
    static std::vector<Command> commands;
    return commands;
}
}  // namespace

void CommandLine::Register(Command command) {
    auto& all = Registry();
    all.push_back(std::move(command));
    // Sorting moves entries, so a pointer from Find is valid only until the next Register.
    std::sort(all.begin(), all.end(), [](const Command& a, const Command& b) { return a.name < b.name; });
}

const Command* CommandLine::Find(std::string_view name) {
    for (const auto& c : Registry())
        if (c.name == name) return &c;
    return nullptr;
}

const std::vector<Command>& CommandLine::All() { return Registry(); }

}  // namespace flexrun
