#pragma once

#include <array>
#include <functional>
#include <string>

namespace Project::Screens {

// A content record a caller may hand a popup; the popup of this game does not show them.
class ContentData {
public:
    static constexpr std::size_t kSlots = 5;

    std::string title;
    std::array<std::string, kSlots> texts{};
    std::array<std::string, kSlots> paths{};
    std::array<bool, kSlots> states{};
    std::function<void()> Action;

    // The first entry of each array, to read or write.
    std::string& text() { return texts[0]; }
    const std::string& text() const { return texts[0]; }
    std::string& path() { return paths[0]; }
    const std::string& path() const { return paths[0]; }
    bool& state() { return states[0]; }
    bool state() const { return states[0]; }
};

}  // namespace Project::Screens
