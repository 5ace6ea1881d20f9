#pragma once

#include <memory>
#include <vector>

#include "game/runner/MuscleGroup.h"

class GateData;

namespace Project::Game::Course {

// The catalogue of gate assets under "Prefabs/Game/Gates/", read from the asset store on every
// call, in path order. Random picks use the engine's global random source, never the stage's
// seeded generator, so they differ from play to play. Called while a stage is built only.
class GateDataMaster {
public:
    static constexpr const char* kFolder = "Prefabs/Game/Gates/";

    static std::vector<std::shared_ptr<GateData>> GetGateDatas();
    // Any asset, uniformly; nullptr when the catalogue is empty.
    static std::shared_ptr<GateData> RandomGates();
    // The first asset of `type` with a value above 0, or nullptr when there is none.
    static std::shared_ptr<GateData> GetByType(MuscleGroup type);
    // Any asset other than `exclude`, uniformly. When every asset is `exclude` (a catalogue of
    // one) there is nothing else to give: it logs a warning and returns `exclude`.
    static std::shared_ptr<GateData> RandomGatesExcept(const std::shared_ptr<GateData>& exclude);
};

}  // namespace Project::Game::Course
