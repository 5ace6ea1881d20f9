/*
 * Keeps one optional failure message in the current process state, overwritten by Report and
 * emptied by Clear. Message settles the preference store before it looks, so a call can block.
 */
#include "app/SaveNotice.h"

#include <iostream>

#include "engine/platform/Prefs.h"
#include "engine/platform/ProcessState.h"

namespace Project {
namespace {
struct SaveNoticeState {
    std::optional<std::string> message;
};
SaveNoticeState& State() {
    return engine::ProcessState::Current().Get<SaveNoticeState>();
}
}  // namespace

void SaveNotice::Report(const std::string& why) {
    State().message = why;
    std::cerr << "flexrun: " << Text(why) << "\n";
}

void SaveNotice::Clear() {
    State().message.reset();
}

// The reference leads into the shared slot, so a later Report or Clear changes what it shows.
const std::optional<std::string>& SaveNotice::Message() {
    // A save still running in the background reports here when it ends.
    engine::Prefs::SettleCurrent();
    return State().message;
}

std::string SaveNotice::Text(const std::string& why) {
    return "Your progress could not be saved (" + why + "). It will be saved again after the next day.";
}

}  // namespace Project
