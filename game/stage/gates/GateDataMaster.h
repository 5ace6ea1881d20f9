#pragma once

#include <memory>
#include <vector>

#include "game/runner/MuscleGroup.h"

class GateData;

namespace Project::Game::Course {

// The catalogue of gate assets under "Prefabs/Game/Gates/", read from the asset store on every
// call, in path order. Random picks use the engine's global random source, never the stage's
// seeded generator, so they differ from play to play. Called while a stage is built only.
//
// Each operation also takes a catalogue already read (GetGateDatas()), for a caller that picks
// many gates at once: the obstacle generator reads the folder once per stage instead of once
// per gate. Both forms pick the same gate from the same catalogue and random state.
class GateDataMaster {
public:
    static constexpr const char* kFolder = "Prefabs/Game/Gates/";
    using Catalogue = std::vector<std::shared_ptr<GateData>>;

    static Catalogue GetGateDatas();
    // Any asset, uniformly; nullptr when the catalogue is empty.
    static std::shared_ptr<GateData> RandomGates();
    static std::shared_ptr<GateData> RandomGates(const Catalogue& all);
    // The first asset of `type` with a value above 0, or nullptr when there is none.
    static std::shared_ptr<GateData> GetByType(MuscleGroup type);
    static std::shared_ptr<GateData> GetByType(const Catalogue& all, MuscleGroup type);
    // Any asset other than `exclude`, uniformly. When every asset is `exclude` (a catalogue of
    // one) there is nothing else to give: it logs a warning and returns `exclude`.
    static std::shared_ptr<GateData> RandomGatesExcept(const std::shared_ptr<GateData>& exclude);
    static std::shared_ptr<GateData> RandomGatesExcept(const Catalogue& all,
                                                       const std::shared_ptr<GateData>& exclude);
};

}  // namespace Project::Game::Course
