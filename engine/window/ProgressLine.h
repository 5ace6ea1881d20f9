#pragma once

#include <string_view>

namespace engine {

// One status line at the bottom of the terminal for long runs ("Day 3, frame 1200, 240 fps"),
// rewritten in place on standard error. It shows only when standard error is a terminal, so
// logs and pipes stay clean, and at most a few times a second.
class ProgressLine {
public:
    // Whether the line shows at all (standard error is a terminal).
    static bool Enabled();
    // Replaces the line with `text` unless it was rewritten less than a quarter second ago.
    static void Show(std::string_view text);
    // Removes the line, so that what is printed next starts on a clean line.
    static void Clear();
};

}  // namespace engine
