#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "core/model-view/IModel.h"

namespace Tavel::Core {

// The history of shown screens, as functions that re-create them. Screen factories record
// themselves right after creating their view; Back re-creates the previous screen.
class Transitioner {
public:
    // Creates a screen and returns it (nullptr when it made none). The pointer is for the
    // caller's use now; screens are owned by the scene (views) or by their bindings (models).
    using ScreenFunc = std::function<IModel*()>;

    struct TransitionEntity {
        ScreenFunc func;
        // Equal tiers replace each other at the top of the history; -1 never does.
        int tier = -1;
        // Kept on the history when Back returns to it.
        bool persistent = false;
    };

    struct State {
        std::optional<TransitionEntity> latestFunc;  // the screen shown now
        std::vector<TransitionEntity> transitions;   // shown before it, most recent last
    };

    // Commits the current entry to the history and makes `func` the current one.
    static void AddToHistory(ScreenFunc func, int tier, bool persistent);
    // Pushes the current entry, first dropping the top of the history when both share a tier
    // other than -1.
    static void Update();
    // Re-creates the previous screen and returns it; nullptr (and nothing happens) when the
    // history is empty. The current entry is left alone: the re-created screen's factory
    // records itself, which pushes it.
    static IModel* Back();
    // Empties the history; the current entry stays.
    static void Clear();

    static State& state();
};

}  // namespace Tavel::Core
