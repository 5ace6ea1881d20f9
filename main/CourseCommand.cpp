/*
 * Implements the course subcommand, which computes one stage's course and prints it as a summary
 * or JSON, with a map image on request. All arguments are read and checked first, and a wrong one
 * throws UsageError before the report is made or a file written.
 */
#include <charconv>
#include <cstdint>
#include <iostream>
#include <optional>
#include <string>

#include "engine/platform/Image.h"
#include "game/course/CourseReport.h"
#include "main/CommandLine.h"

namespace flexrun {
namespace {

// Parses into 64 bits so that 3000000000 is read in full and then refused for its range. A number
// too big even for 64 bits stops at its end with result_out_of_range, so it passes the first check
// and gets the range message too, while "12x" fails the first.
std::int32_t ParseStage(const std::string& text) {
    std::int64_t value = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto [stop, ec] = std::from_chars(begin, end, value);
    if (text.empty() || ec == std::errc::invalid_argument || stop != end)
        throw UsageError("STAGE must be a whole number, got '" + text + "'");
    if (ec == std::errc::result_out_of_range || value < INT32_MIN || value > INT32_MAX)
        throw UsageError("STAGE '" + text + "' is out of the 32-bit range");
    return static_cast<std::int32_t>(value);
}

// Whether `text` reads as a (possibly negative) whole number, so "-5" is a STAGE, "-x" an option.
bool IsNumber(const std::string& text) {
    std::int64_t value = 0;
    auto [stop, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number that is out of range still counts as one, so it reaches ParseStage and gets the
    // range message instead of "unknown option". A lone "-" has no digits and counts as an option.
    return ec != std::errc::invalid_argument && stop == text.data() + text.size();
}

int Course(Args args) {
    std::optional<std::int32_t> stage;
    bool json = false;
    std::string png;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--json") {
            json = true;
        } else if (arg == "--png") {
            // The value is taken by moving i on, so the loop does not read the file name again as
            // a STAGE.
            if (i + 1 >= args.size()) throw UsageError("--png needs a FILE");
            png = args[++i];
            if (png.empty()) throw UsageError("--png needs a FILE, got an empty one");
        } else if (arg.starts_with("-") && !IsNumber(arg)) {
            throw UsageError("unknown option '" + arg + "'");
        } else if (stage) {
            throw UsageError("only one STAGE may be given, got another: '" + arg + "'");
        } else {
            stage = ParseStage(arg);
        }
    }
    if (!stage) throw UsageError("needs a STAGE number, as in: flexrun course 1");

    // The optional keeps "no STAGE" apart from stage 0, which is a legal number.
    const CourseReport report = CourseReport::ForStage(*stage);
    if (!png.empty()) engine::WritePng(png, report.DrawMap());
    if (json) {
        std::cout << report.ToJson() << "\n";
    } else {
        std::cout << report.ToSummary();
        if (!png.empty()) std::cout << "  map     " << png << "\n";
    }
    return 0;
}

CommandRegistrar registrar{{"course",
                            "course STAGE [--json] [--png FILE]   print a stage's course, its "
                            "spline, goal and carpet; draw a map",
                            Course,
                            "  STAGE                the day whose course is made (a whole number)\n"
                            "  --json               print it as one JSON object instead\n"
                            "  --png FILE           also draw a map of the course as a PNG\n"}};

}  // namespace
}  // namespace flexrun
