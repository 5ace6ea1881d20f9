/*
 * Registers, during static initialization, the reader that fills the roster from the authored
 * "characters" list, so loading by path needs no call into this code.
 */
#include "game/runner/CharacterStorage.h"

#include "engine/assets/FieldReader.h"
#include "game/runner/Character.h"

namespace {
const engine::DataAssetRegistrar<CharacterStorage> reg("CharacterStorage",
                                                       [](CharacterStorage& s,
                                                          engine::FieldReader& r) {
                                                           r.Read("characters", s.characters);
                                                       });
}  // namespace
