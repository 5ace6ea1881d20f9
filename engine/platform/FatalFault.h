#pragma once

#include <functional>
#include <stdexcept>
#include <string>

namespace engine {

// A file the game needs is missing, damaged or cannot be opened: a shipped asset, the saved
// progress's storage. Thrown where the game calls for the file; when one escapes a component's
// callback the game cannot go on as it was meant to, and the run ends with it (FatalFault).
// Code that can play on without the file catches it where it asks for the file.
struct ResourceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The fault that ends the current World's run: the first one raised is kept. The runner of the
// World (a window, a headless run) stops and reports the message with exit status 1; windowed,
// the handler (the game's start-up installs one) shows it on screen until the window closes.
class FatalFault {
public:
    FatalFault() = delete;

    // Keeps `message` unless a fault was raised before, then calls the handler with it.
    static void Raise(const std::string& message);
    // The fault's message, or nullptr while there is none.
    static const std::string* Message();
    // Called once, with the message, when the fault is raised. Per World.
    static void SetHandler(std::function<void(const std::string&)> handler);
};

}  // namespace engine
