/*
 * Picks gate assets from a catalogue: at random, by muscle group, or at random with one asset
 * barred. The overloads without a catalogue read the folder and hand the result to the overload
 * that does the picking, so both follow one rule. Nothing is kept between calls.
 */
#include "game/stage/gates/GateDataMaster.h"

#include <algorithm>

#include "core/helper/EnumerableExtensions.h"
#include "engine/assets/Assets.h"
#include "engine/platform/Log.h"
#include "game/stage/gates/GateData.h"

namespace Project::Game::Course {

GateDataMaster::Catalogue GateDataMaster::GetGateDatas() {
    return engine::Assets::LoadAll<GateData>(kFolder);
}

std::shared_ptr<GateData> GateDataMaster::RandomGates() {
    return RandomGates(GetGateDatas());
}

std::shared_ptr<GateData> GateDataMaster::RandomGates(const Catalogue& all) {
    return Tavel::Core::EnumerableExtensions::RandomPick(all);
}

std::shared_ptr<GateData> GateDataMaster::GetByType(MuscleGroup type) {
    return GetByType(GetGateDatas(), type);
}

std::shared_ptr<GateData> GateDataMaster::GetByType(const Catalogue& all, MuscleGroup type) {
    // Catalogue order decides between several gains of one group: with values -10, 5 and 10 the 5
    // is returned.
    for (const auto& data : all)
        if (data->muscleGroup == type && data->value > 0) return data;
    return nullptr;
}

std::shared_ptr<GateData> GateDataMaster::RandomGatesExcept(
    const std::shared_ptr<GateData>& exclude) {
    return RandomGatesExcept(GetGateDatas(), exclude);
}

std::shared_ptr<GateData> GateDataMaster::RandomGatesExcept(
    const Catalogue& all, const std::shared_ptr<GateData>& exclude) {
    // Drawing again until the draw differs: with nothing else in the catalogue that would
    // never end.
    if (std::all_of(all.begin(), all.end(), [&](const auto& d) { return d == exclude; })) {
        // all_of is also true for an empty catalogue, so that case ends here too and never reaches
        // the loop.
        engine::Log::Warning("GateDataMaster: no gate asset other than the excluded one under " +
                             std::string(kFolder));
        return exclude;
    }
    for (;;) {
        // Redrawing keeps the remaining assets equally likely. The comparison is by pointer, not
        // by content.
        auto drawn = Tavel::Core::EnumerableExtensions::RandomPick(all);
        if (drawn != exclude) return drawn;
    }
}

}  // namespace Project::Game::Course
