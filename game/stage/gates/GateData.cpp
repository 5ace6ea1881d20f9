/*
 * Registers GateData as a data asset type and ties its fields to their names in the stored data.
 */
#include "game/stage/gates/GateData.h"

#include "engine/render/Sprite.h"

namespace {

const engine::DataAssetRegistrar<GateData> registrar("GateData",
                                                     [](GateData& d, engine::FieldReader& r) {
                                                         // The strings are the keys looked up in the asset,
                                                         // separate from the member names, so a member can be
                                                         // renamed freely while its string must stay as the
                                                         // data has it.
                                                         r.Read("gateName", d.gateName)
                                                             .Read("animTrigger", d.animTrigger)
                                                             .Read("muscleGroup", d.muscleGroup)
                                                             .Read("value", d.value)
                                                             .Read("thumbnail", d.thumbnail)
                                                             .Read("isCarpet", d.isCarpet)
                                                             .Read("isDumbBell", d.isDumbBell);
                                                     });

}  // namespace
