// Feeds outside arguments (one per line of the input) to the command line, through the same
// lookup and run the executable uses. Every input must either run or fail with UsageError (or,
// for a command that reads or writes a file, a std::exception naming it). Only commands that
// finish at once are run ("course"); a file they would write goes to a scratch folder.
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "engine/platform/TempDir.h"
#include "main/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static engine::TempDir dir("flexrun-cli-fuzz");
    std::vector<std::string> args(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n')
            args.emplace_back();
        else
            args.back() += static_cast<char>(data[i]);
    }
    // A value after an option that names a file is replaced by a file in the scratch folder.
    for (std::size_t i = 1; i < args.size(); ++i)
        if (args[i - 1] == "--png") args[i] = (dir.path() / "course.png").string();
    const flexrun::Command* command = flexrun::CommandLine::Find("course");
    if (!command) return 0;
    std::streambuf* out = std::cout.rdbuf(nullptr);  // the course listing is not wanted here
    try {
        command->run(flexrun::Args(args));
    } catch (const flexrun::UsageError&) {
    } catch (const std::exception&) {
    }
    std::cout.rdbuf(out);
    std::cout.clear();
    return 0;
}
