/*
 * Answers whether a character is unlocked, records a new unlock in the saved data, and capitalises
 * the name on waking. The component keeps no unlocked flag of its own; IsUnlocked asks
 * CharacterMaster each time.
 */
#include "game/runner/Character.h"

#include <algorithm>
#include <cctype>

#include "app/DataManager.h"
#include "app/LocalData.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldReader.h"
#include "engine/render/Sprite.h"
#include "game/runner/CharacterMaster.h"

namespace {
const engine::ComponentRegistrar<Character> reg("Character", [](Character& c,
                                                                engine::FieldReader& r) {
    r.Read("characterSequenceNumber", c.characterSequenceNumber)
        .Read("characterName", c.characterName)
        .Read("avatar", c.avatar)
        .Read("beforePic", c.beforePic);
});
}  // namespace

bool Character::IsUnlocked() const {
    return CharacterMaster::CheckUnlocked(characterSequenceNumber);
}

bool Character::Unlock() {
    // An unlocked character is neither added to the list again nor saved again.
    if (IsUnlocked()) return true;
    using Store = Project::DataManager<Project::LocalData>;
    Store::Data().unlockedChar.push_back(characterSequenceNumber);
    Store::Save();
    return true;
}

void Character::Awake() {
    // toupper is undefined for negative values, so each char is passed as unsigned.
    std::transform(characterName.begin(), characterName.end(), characterName.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
}
